#include "zivmatrix.h"

#include "boundscheck.h"
#include "errors.h"
#include "randomindex.h"
#include "zivdocument.h"
#include "zivutilitiesmodel.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// Squaring settles in a handful of passes for any matrix the grid can hold;
// the cap only guards against a sequence that keeps oscillating.
constexpr int MaxSquarings = 64;
constexpr double Tolerance = 0.0009;

} // namespace

ZIVMatrix::ZIVMatrix(ZIVDocument *doc, qint64 id, qint64 parentId, qint64 parentIndex, const QString &name)
    : m_id(id), m_grid(0), m_parentId(parentId), m_parentIndex(parentIndex), m_matrixName(name), m_doc(doc)
{
}

void ZIVMatrix::setRowCount(qint64 n)
{
    if (n < 0)
        throw OutOfBoundsException(QStringLiteral("Negative row count %1").arg(n));
    if (n == getRowCount())
        return;
    m_items.resize(std::size_t(n));
    for (auto it = m_items.rbegin(); it != m_items.rend() && !*it; ++it)
        *it = std::make_shared<ZIVItem>();
    m_grid.resize(n);
}

void ZIVMatrix::addItem(const QString &name, qint64 id, const QString &notes)
{
    const qint64 r = getRowCount();
    m_dirty = true;
    setRowCount(r + 1);
    ZIVItem &row = item(r);
    row.name = name;
    row.id = id;
    row.child = 0;
    row.notes = notes;
    m_grid.clearRowCol(r);
}

double ZIVMatrix::getValue(qint64 row, qint64 column) const
{
    return m_grid.data(row, column);
}

void ZIVMatrix::clear()
{
    m_dirty = true;
    m_grid.clear();
    computeMatrix();
}

QString ZIVMatrix::getName(qint64 row) const
{
    return item(row).name;
}

double ZIVMatrix::getPriorityVector(qint64 row) const
{
    return checkedAt(m_priorityVectors, row);
}

void ZIVMatrix::updateItem(qint64 row, const QString &name, const QString &notes)
{
    ZIVItem &it = item(row);
    it.name = name;
    it.notes = notes;
}

void ZIVMatrix::deleteItem(qint64 row)
{
    checkIndex(m_items, row);
    m_dirty = true;
    m_grid.deleteRow(row);
    item(row).cleanUp(document());
    m_items.erase(m_items.begin() + row);
}

qint64 ZIVMatrix::getChild(qint64 row) const
{
    return item(row).child;
}

void ZIVMatrix::deleteChild(qint64 row)
{
    item(row).child = 0;
}

void ZIVMatrix::setChild(qint64 childId, qint64 row)
{
    ZIVItem &it = item(row);
    if (it.alternatesMatrixExits())
        document().deleteMatrix(it.alternateMatrix);
    it.child = childId;
    it.alternateMatrix = 0;
}

void ZIVMatrix::clearChildren()
{
    for (const auto &it : m_items)
        it->child = 0;
}

qint64 ZIVMatrix::getItemID(qint64 row) const
{
    return item(row).id;
}

QString ZIVMatrix::getNotes(qint64 row) const
{
    return item(row).notes;
}

void ZIVMatrix::setNotes(qint64 row, const QString &notes)
{
    item(row).notes = notes;
}

void ZIVMatrix::updateItemName(qint64 row, const QString &name)
{
    item(row).name = name;
}

void ZIVMatrix::updateAltMatrixNames()
{
    for (const auto &it : m_items)
        if (it->alternatesMatrixExits())
            document().lookupMatrix(it->alternateMatrix)->setMatrixName(it->name);
}

ZIVMatrixPtr ZIVMatrix::getAlternativeMatrix(qint64 row) const
{
    return document().lookupMatrix(item(row).alternateMatrix);
}

void ZIVMatrix::addAlternativeMatrix(qint64 row, const ZIVMatrix &matrix)
{
    ZIVItem &it = item(row);
    it.alternateMatrix = matrix.getId();
    it.child = 0;
}

qint64 ZIVMatrix::deleteAlternativeMatrix(qint64 row)
{
    ZIVItem &it = item(row);
    if (!it.alternatesMatrixExits())
        return -1;
    const qint64 id = it.alternateMatrix;
    it.alternateMatrix = 0;
    return id;
}

void ZIVMatrix::computeMatrix()
{
    if (!m_dirty)
        return;
    m_dirty = false;
    const qint64 n = getRowCount();
    if (n == 0) {
        m_consistencyRatio = 0.0;
        return;
    }

    NumericMatrix work(m_grid);
    work.initializeDiagonal(1.0, 0);
    std::vector<double> previous;
    std::vector<double> current;
    int passes = 0;
    do {
        previous = std::move(current);
        work = work.power2();
        // Rescaling keeps partly filled chains of large judgements from
        // overflowing; it leaves the normalised row sums unchanged.
        work.rescale();
        current = work.computePriorityVectors();
    } while (vectorsDifferent(previous, current) && ++passes < MaxSquarings);

    m_priorityVectors = std::move(current);
    computeIdealizedVectors();

    double lambda = 0.0;
    for (qint64 i = 0; i < n; ++i) {
        double column = 0.0;
        for (qint64 j = 0; j < n; ++j)
            column += std::abs(m_grid.data(j, i));
        lambda += column * m_priorityVectors[std::size_t(i)];
    }
    if (n < 3)
        m_consistencyRatio = 0.0;
    else
        m_consistencyRatio = std::abs((lambda - double(n)) / double(n - 1)) / getRandomIndex(n);
}

bool ZIVMatrix::hasData() const
{
    const bool anyNotes = std::any_of(m_items.begin(), m_items.end(),
                                      [](const auto &it) { return !it->notes.trimmed().isEmpty(); });
    return anyNotes || m_grid.hasData();
}

bool ZIVMatrix::areAllAlternativesLocked() const
{
    for (const auto &it : m_items)
        if (it->alternatesMatrixExits() && !document().lookupMatrix(it->alternateMatrix)->isLocked())
            return false;
    return true;
}

double ZIVMatrix::getIdealizedPriorityVector(qint64 row) const
{
    return checkedAt(m_idealizedPriorityVectors, row);
}

void ZIVMatrix::computeIdealizedVectors()
{
    const std::size_t n = m_items.size();
    m_idealizedPriorityVectors.assign(n, 0.0);
    if (n == 0)
        return;
    double largest = 0.0;
    for (std::size_t i = 0; i < n; ++i)
        if (checkedAt(m_priorityVectors, qint64(i)) > largest)
            largest = m_priorityVectors[i];
    if (largest == 0.0)
        return;
    for (std::size_t i = 0; i < n; ++i)
        m_idealizedPriorityVectors[i] = m_priorityVectors[i] / largest;
}

bool ZIVMatrix::hasChildId(qint64 id) const
{
    return std::any_of(m_items.begin(), m_items.end(), [id](const auto &it) {
        return it->child == id || (it->alternatesMatrixExits() && it->alternateMatrix == id);
    });
}

void ZIVMatrix::moveRow(qint64 from, qint64 to)
{
    m_dirty = true;
    const NumericMatrix snapshot = storeMatrix();
    const qint64 n = getRowCount();
    checkIndex(m_items, from);
    checkIndex(m_items, to);

    std::vector<qint64> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    const qint64 v = order[std::size_t(from)];
    if (to >= from) {
        order.insert(order.begin() + to + 1, v);
        order.erase(order.begin() + from);
    } else {
        order.insert(order.begin() + to, v);
        order.erase(order.begin() + from + 1);
    }

    std::vector<std::shared_ptr<ZIVItem>> moved(static_cast<std::size_t>(n));
    for (qint64 i = 0; i < n; ++i)
        moved[std::size_t(i)] = m_items[std::size_t(order[std::size_t(i)])];
    m_items = std::move(moved);
    restoreMatrix(snapshot, order);
    computeMatrix();
}

void ZIVMatrix::setValue(qint64 row, qint64 column, qint64 value)
{
    m_grid.setValue(row, column, value);
    m_dirty = true;
}

std::shared_ptr<ZIVItem> ZIVMatrix::getItem(qint64 row) const
{
    return checkedAt(m_items, row);
}

void ZIVMatrix::deleteAll()
{
    if (m_items.empty())
        return;
    m_dirty = true;
    for (const auto &it : m_items) {
        it->cleanUp(document());
        m_grid.resize(m_grid.size());
    }
    m_items.clear();
}

std::vector<ZIVUndoMatrixAlternateMatrix> ZIVMatrix::getUndoAlternates() const
{
    std::vector<ZIVUndoMatrixAlternateMatrix> copies;
    copies.reserve(m_items.size());
    for (qint64 i = 0; i < getRowCount(); ++i) {
        const ZIVItem &it = item(i);
        if (it.alternatesMatrixExits())
            copies.emplace_back(*document().lookupMatrix(it.alternateMatrix), i);
    }
    return copies;
}

void ZIVMatrix::setAlternativeChild(qint64 alternativesId, qint64 row)
{
    ZIVItem &it = item(row);
    if (it.child > 0)
        document().deleteMatrix(it.child);
    it.child = 0;
    it.alternateMatrix = alternativesId;
}

double ZIVMatrix::getRandomIndex(qint64 n) const
{
    if (!ZIVUtilities::globalRI)
        throw NilObjectException(QStringLiteral("The random index tables have not been built"));
    return ZIVUtilities::globalRI->getRI(n);
}

bool ZIVMatrix::vectorsDifferent(const std::vector<double> &a, const std::vector<double> &b)
{
    if (a.empty() || b.empty())
        return true;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::abs(a[i] - checkedAt(b, qint64(i))) > Tolerance)
            return true;
    return false;
}

NumericMatrix ZIVMatrix::storeMatrix() const
{
    return m_grid.clone();
}

// Writes the judgements back by position: the cell (i, j) of the moved rows
// is the cell (order(i), order(j)) of the rows as they stood. Keying by
// position, not by row ids, keeps every pair apart whatever the ids are.
void ZIVMatrix::restoreMatrix(const NumericMatrix &snapshot, const std::vector<qint64> &order)
{
    const qint64 n = qint64(order.size());
    for (qint64 i = 0; i < n; ++i)
        for (qint64 j = 0; j < n; ++j)
            m_grid.data(i, j) = snapshot.data(order[std::size_t(i)], order[std::size_t(j)]);
}

// Shifts each row left until its diagonal marker reaches the diagonal.
void ZIVMatrix::rotateGrid()
{
    const qint64 n = getRowCount();
    for (qint64 i = 0; i < n; ++i) {
        for (qint64 turns = 0; m_grid.data(i, i) > -1 && turns < n; ++turns) {
            const double first = m_grid.data(i, 0);
            for (qint64 j = 0; j < n - 1; ++j)
                m_grid.data(i, j) = m_grid.data(i, j + 1);
            m_grid.data(i, n - 1) = first;
        }
    }
}

ZIVItem &ZIVMatrix::item(qint64 row) const
{
    return *checkedAt(m_items, row);
}

ZIVDocument &ZIVMatrix::document() const
{
    if (!m_doc)
        throw NilObjectException(QStringLiteral("Matrix %1 belongs to no document").arg(m_id));
    return *m_doc;
}
