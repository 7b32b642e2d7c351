/*
 * Holds one pairwise-comparison matrix as a list of shared row items beside a numeric grid of
 * judgements, and keeps both in the same row order through every add, delete and move. addItem,
 * deleteItem, moveRow, setValue, clear and deleteAll mark the matrix dirty. computeMatrix then
 * squares the grid until the priorities settle, derives the idealized priorities and the
 * consistency ratio, and clears the mark. Links from rows to other matrices are ids resolved
 * through the owning document, whose registry cleanUp, setChild and setAlternativeChild remove
 * matrices from. save and load write and read a matrix element with its rows and, for a top-level
 * matrix, the nested alternatives matrices; the reciprocal cells are filled only after all rows
 * are read.
 */
#include "zivmatrix.h"

#include "boundscheck.h"
#include "celltext.h"
#include "consoleutilities.h"
#include "documenttext.h"
#include "errors.h"
#include "qsstring.h"
#include "randomindex.h"
#include "textnumber.h"
#include "xmlelementreader.h"
#include "xmlelementwriter.h"
#include "zivdocument.h"
#include "zivutilitiesexport.h"
#include "zivutilitiesmodel.h"


#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// Squaring settles in a handful of passes for any matrix the grid can hold;
// the cap only guards against a sequence that keeps oscillating.
constexpr int MaxSquarings = 64;
// Two priority vectors count as settled when no entry differs by more than this; see
// vectorsDifferent.
constexpr double Tolerance = 0.0009;

// Prefix of each line of the debug dump, built from the row index.
QString dumpRowLabel(qint64 row)
{
    return QStringLiteral("Row ") + DocumentText::twoDigits(row) + QStringLiteral(": ");
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

// The grid starts with no rows and the matrix starts marked, so the first computeMatrix runs; a
// null doc is accepted here but makes document() raise later.
ZIVMatrix::ZIVMatrix(ZIVDocument *doc, qint64 id, qint64 parentId, qint64 parentIndex, const QString &name)
    : m_id(id), m_grid(0), m_parentId(parentId), m_parentIndex(parentIndex), m_matrixName(name), m_doc(doc)
{
}

void ZIVMatrix::setRowCount(qint64 n)
{
    if (n < 0)
        throw OutOfBoundsException(QStringLiteral("Negative row count %1").arg(n));
    // An equal count returns early, leaving items and grid untouched.
    if (n == getRowCount())
        return;
    // Growing appends null pointers at the end; shrinking drops the last items without calling
    // cleanUp on them.
    m_items.resize(std::size_t(n));
    // Walks back from the end over the null slots only and stops at the first existing item, so
    // rows kept from before are not replaced. Example: growing 2 rows to 4 fills slots 3 and 2 and
    // stops at 1.
    for (auto it = m_items.rbegin(); it != m_items.rend() && !*it; ++it)
        *it = std::make_shared<ZIVItem>();
    // The grid follows, so grid rows and items keep the same count.
    m_grid.resize(n);
}

void ZIVMatrix::addItem(const QString &name, qint64 id, const QString &notes)
{
    // The new row's index is the old count.
    const qint64 r = getRowCount();
    m_dirty = true;
    setRowCount(r + 1);
    ZIVItem &row = item(r);
    row.name = name;
    row.id = id;
    row.child = 0;
    row.notes = notes;
    // Clears the new index's grid row and column, so the row starts with no judgements.
    m_grid.clearRowCol(r);
}

double ZIVMatrix::getValue(qint64 row, qint64 column) const
{
    // Reads the stored cell as it is; nothing is recomputed or marked.
    return m_grid.data(row, column);
}

void ZIVMatrix::clear()
{
    m_dirty = true;
    m_grid.clear();
    // Marked first so computeMatrix does not return early; the derived values then belong to the
    // cleared grid.
    computeMatrix();
}

QString ZIVMatrix::getName(qint64 row) const
{
    return item(row).name;
}

double ZIVMatrix::getPriorityVector(qint64 row) const
{
    // The vector from the last computeMatrix, which may be stale while the matrix is marked; an
    // index past its length raises.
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
    // Checked before anything changes, so a bad index leaves grid, registry and rows as they were.
    checkIndex(m_items, row);
    m_dirty = true;
    // The grid row goes first, then the item's linked matrices are unregistered, then the item is
    // erased, so grid and items shrink together.
    m_grid.deleteRow(row);
    item(row).cleanUp(document());
    m_items.erase(m_items.begin() + row);
    // The submatrices of the later rows move up with their rows; their parent
    // rows follow, so that a saved file names the rows they hang from.
    for (qint64 r = row; r < getRowCount(); ++r) {
        // The id is checked against the document first, so a link the document does not hold is
        // skipped instead of raising.
        const qint64 child = item(r).child;
        if (child > 0 && document().isValidMatrixId(child))
            document().lookupMatrix(child)->setParentIndex(r);
    }
}

qint64 ZIVMatrix::getChild(qint64 row) const
{
    return item(row).child;
}

void ZIVMatrix::deleteChild(qint64 row)
{
    // Only the link is reset; the submatrix stays registered in the document.
    item(row).child = 0;
}

void ZIVMatrix::setChild(qint64 childId, qint64 row)
{
    ZIVItem &it = item(row);
    // The alternatives matrix is unregistered before its link is overwritten, since afterwards
    // nothing in the row refers to it.
    if (it.alternatesMatrixExits())
        document().deleteMatrix(it.alternateMatrix);
    it.child = childId;
    // 0 is not negative, so alternatesMatrixExits answers false from here on.
    it.alternateMatrix = 0;
}

void ZIVMatrix::clearChildren()
{
    // Resets every link without unregistering the submatrices.
    for (const auto &it : m_items)
        it->child = 0;
}

void ZIVMatrix::debug()
{
    // Recomputes first, so the priorities printed belong to the grid printed.
    computeMatrix();
    const qint64 n = getRowCount();
    ConsoleUtilities::prt(DocumentText::dumpRule());
    ConsoleUtilities::prt(QStringLiteral("Matrix ID = ") + DocumentText::integerText(m_id) + QLatin1Char(' ')
                          + quoted(m_matrixName));
    ConsoleUtilities::prt(DocumentText::dumpRule());
    ConsoleUtilities::prt(QString());
    ConsoleUtilities::prt(QStringLiteral("Parent ID = ") + DocumentText::integerText(m_parentId));
    ConsoleUtilities::prt(QStringLiteral("Parent Index = ") + DocumentText::integerText(m_parentIndex));
    ConsoleUtilities::prt(QStringLiteral("Parent Average = ") + DocumentText::realText(m_parentAverage));
    ConsoleUtilities::prt(QString());
    ConsoleUtilities::prt(QStringLiteral("Grid values:"));
    ConsoleUtilities::prt(QString());
    for (qint64 i = 0; i < n; ++i) {
        QString line = dumpRowLabel(i);
        for (qint64 j = 0; j < n; ++j)
            line += DocumentText::threeDecimals(m_grid.data(i, j)) + QStringLiteral("  ");
        ConsoleUtilities::prt(line);
    }
    ConsoleUtilities::prt(QString());
    ConsoleUtilities::prt(DocumentText::dumpRule());
    ConsoleUtilities::prt(QString());
    ConsoleUtilities::prt(QStringLiteral("Priority values:"));
    ConsoleUtilities::prt(QString());
    for (qint64 j = 0; j < n; ++j)
        ConsoleUtilities::prt(dumpRowLabel(j) + DocumentText::threeDecimals(getPriorityVector(j)) + QStringLiteral("  "));
    ConsoleUtilities::prt(QString());
    ConsoleUtilities::prt(DocumentText::dumpRule());
    ConsoleUtilities::prt(QString());
    ConsoleUtilities::prt(QStringLiteral("Children IDs and names."));
    ConsoleUtilities::prt(QString());
    for (qint64 k = 0; k < n; ++k) {
        const ZIVItem &it = item(k);
        // Prints the submatrix id when there is one, otherwise the alternatives id, which is 0 for
        // a row that links nothing.
        const qint64 link = it.child >= 1 ? it.child : it.getAlternateMatrixId();
        ConsoleUtilities::prt(dumpRowLabel(k) + DocumentText::integerText(link) + QStringLiteral("  ") + quoted(it.name));
    }
    ConsoleUtilities::prt(QString());
}

bool ZIVMatrix::integrityTests() const
{
    const qint64 n = getRowCount();
    for (qint64 i = 0; i < n; ++i) {
        // The first fault ends the check, so at most one line is logged.
        if (item(i).integrityTest())
            return true;
        for (qint64 j = 0; j < n; ++j) {
            const double v = m_grid.data(i, j);
            const double w = m_grid.data(j, i);
            if (i == j) {
                // Every diagonal cell must hold the marker -1.
                if (v != -1) {
                    ConsoleUtilities::prt(QStringLiteral("Grid diagonal value not equal to -1."));
                    return true;
                }
                continue;
            }
            if (v != 0) {
                // A judgement and its mirror must be exact reciprocals, compared with !=, so 3
                // must face exactly the double 1/3.
                if (w != 1 / v) {
                    ConsoleUtilities::prt(QStringLiteral("Grid value does not match inverse value."));
                    return true;
                }
            } else if (w != 0) {
                ConsoleUtilities::prt(QStringLiteral("Zero grid value does not match inverse entry."));
                return true;
            }
            // Reached only once the pair matches; a negative off-diagonal value is then a fault on
            // its own.
            if (v < 0) {
                ConsoleUtilities::prt(QStringLiteral("Negative value in grid."));
                return true;
            }
        }
    }
    return false;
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

ZIVMatrix::ZIVMatrix(ZIVDocument *doc, XmlElementReader &element)
    : ZIVMatrix(doc, 0, 0, 0, QString())
{
    // The delegated constructor sets neutral values, which load then overwrites from the element.
    load(element);
}

void ZIVMatrix::decodeRow(const QString &text)
{
    // Fields are split on single spaces; the first is the row index, the rest are cells in column
    // order. Example: "1 5 -1 0.2" sets cells (1,0)=5, (1,1)=-1 and (1,2)=0.2.
    const QStringList fields = text.split(QLatin1Char(' '));
    bool overflow = false;
    const qint64 r = TextNumber::toInt64(fields.first(), &overflow);
    // A row index beyond 64 bits raises rather than wrapping.
    if (overflow)
        throw OutOfBoundsException(QStringLiteral("Row %1 is out of bounds").arg(fields.first()));
    for (qsizetype c = 1; c < fields.size(); ++c)
        m_grid.data(r, c - 1) = DocumentText::readReal(fields[c]);
}

void ZIVMatrix::resetInverseValues()
{
    // Called by load once every row is read.
    m_grid.fillInverseValues();
}

void ZIVMatrix::save(XmlElementWriter &xml, bool topLevel, qint64 alternateRow) const
{
    // Only a top-level matrix is written as "matrix"; load accepts nested alternatives only under
    // that name.
    xml.writeStartElement(topLevel ? QLatin1StringView("matrix") : QLatin1StringView("alternate_matrix"));
    xml.writeBase64Attribute(QLatin1StringView("name"), m_matrixName, false);
    xml.writeAttribute(QLatin1StringView("id"), DocumentText::integerText(m_id));
    xml.writeAttribute(QLatin1StringView("parent_id"), DocumentText::integerText(m_parentId));
    xml.writeAttribute(QLatin1StringView("parent_index"), DocumentText::integerText(m_parentIndex));
    xml.writeAttribute(QLatin1StringView("locked"), QSString::Str(m_locked));
    // alternate_row names the enclosing row that links this matrix; load reads it back to relink.
    if (!topLevel)
        xml.writeAttribute(QLatin1StringView("alternate_row"), DocumentText::integerText(alternateRow));
    const qint64 n = getRowCount();
    for (qint64 r = 0; r < n; ++r)
        saveRowData(r, xml);
    // Nested matrices are written with topLevel false, so they write no alternatives of their own
    // and nesting stays one level deep.
    if (topLevel) {
        for (qint64 j = 0; j < n; ++j) {
            const ZIVItem &it = item(j);
            if (it.alternatesMatrixExits())
                document().lookupMatrix(it.getAlternateMatrixId())->save(xml, false, j);
        }
    }
    xml.writeEndElement();
}

void ZIVMatrix::load(XmlElementReader &element)
{
    m_matrixName = element.base64Attribute(QLatin1StringView("name"));
    m_id = DocumentText::readInteger(element.attribute(QLatin1StringView("id")));
    m_parentId = DocumentText::readInteger(element.attribute(QLatin1StringView("parent_id")));
    m_parentIndex = DocumentText::readInteger(element.attribute(QLatin1StringView("parent_index")));
    m_locked = DocumentText::readFlag(element.attribute(QLatin1StringView("locked")));
    // The writer nests alternatives matrices one level deep only: accepting
    // them deeper would let a file chain matrices without end.
    const bool mayHoldAlternatives = element.isNamed(QLatin1StringView("matrix"));
    while (element.readNextChild(XmlElementReader::Children::ElementsOnly)) {
        if (element.isNamed(QLatin1StringView("matrix_row"))) {
            // loadRowData reads only attributes; skipElement then moves the reader past the row's
            // end.
            loadRowData(element);
            element.skipElement();
        } else if (element.isNamed(QLatin1StringView("alternate_matrix"))) {
            if (!mayHoldAlternatives)
                throw TypeMismatchException(QStringLiteral("An alternatives matrix inside an alternatives matrix"));
            // Read before constructing the nested matrix, because its constructor moves the reader
            // to the element's end.
            const qint64 k = DocumentText::readInteger(element.attribute(QLatin1StringView("alternate_row")));
            auto alternativesMatrix = std::make_shared<ZIVMatrix>(m_doc, element);
            // Only a negative id counts as a link for alternatesMatrixExits, so a non-negative one
            // could not be linked back.
            if (!alternativesMatrix->isAlternativeMatrix())
                throw TypeMismatchException(QStringLiteral("An alternatives matrix without a negative id"));
            // item(k) raises when k is outside the rows read so far, so rows must come before
            // their alternatives in the file, as save writes them.
            item(k).alternateMatrix = alternativesMatrix->getId();
            document().registerReadMatrix(alternativesMatrix);
        } else {
            // Any other element is skipped whole.
            element.skipElement();
        }
    }
    // Reciprocals are filled only now, once every row's cells are in place.
    resetInverseValues();
}

void ZIVMatrix::loadRowData(const XmlElementReader &element)
{
    const qint64 r = DocumentText::readInteger(element.attribute(QLatin1StringView("row_number")));
    const QStringView data = element.attribute(QLatin1StringView("row_data"));
    // Fields are counted by spaces before splitting, so an oversized row raises before any list is
    // built. Example: "3 -1 0.5" has two spaces, so three fields; an empty value has none.
    const qsizetype count = data.isEmpty() ? 0 : data.count(QLatin1Char(' ')) + 1;
    if (count > MaxRowFields)
        throw OutOfBoundsException(QStringLiteral("A row of %1 judgements").arg(count));
    const QList<QStringView> fields = count == 0 ? QList<QStringView>() : data.split(QLatin1Char(' '));
    // Each row resizes the matrix to its own field count; with rows of equal length only the first
    // one changes the size.
    setRowCount(fields.size());
    // item(r) raises when the row number is outside the size just set.
    item(r).load(element);
    for (qsizetype c = 0; c < fields.size(); ++c)
        m_grid.data(r, c) = DocumentText::readReal(fields[c]);
}

void ZIVMatrix::updateAltMatrixNames()
{
    for (const auto &it : m_items)
        if (it->alternatesMatrixExits())
            document().lookupMatrix(it->alternateMatrix)->setMatrixName(it->name);
}

ZIVMatrixPtr ZIVMatrix::getAlternativeMatrix(qint64 row) const
{
    const ZIVItem &it = item(row);
    // An unlinked row holds 0, the main matrix's id: looking that up would
    // answer the main matrix as if it were the row's alternatives.
    if (!it.alternatesMatrixExits())
        throw KeyNotFoundException(QStringLiteral("Row %1 of matrix %2 has no alternatives matrix").arg(row).arg(m_id));
    return document().lookupMatrix(it.alternateMatrix);
}

void ZIVMatrix::addAlternativeMatrix(qint64 row, const ZIVMatrix &matrix)
{
    ZIVItem &it = item(row);
    // The child link is dropped without unregistering the submatrix, and the matrix passed in is
    // not registered here.
    it.alternateMatrix = matrix.getId();
    it.child = 0;
}

qint64 ZIVMatrix::deleteAlternativeMatrix(qint64 row)
{
    ZIVItem &it = item(row);
    // -1 answers a row with no alternatives link; otherwise the link is cleared and the matrix
    // stays registered.
    if (!it.alternatesMatrixExits())
        return -1;
    const qint64 id = it.alternateMatrix;
    it.alternateMatrix = 0;
    return id;
}

void ZIVMatrix::addDemoRows(ZIVDocument &doc, qint64 &counter, QRandomGenerator &random)
{
    // generateDouble lies in [0, 1), so extra is 3 to 12; the loop runs extra + 1 times, giving 4
    // to 13 rows.
    const qint64 extra = qint64(10 * random.generateDouble() + 3);
    for (qint64 i = 0; i <= extra; ++i) {
        const QString name = QStringLiteral("Row item ") + DocumentText::integerText(counter);
        // The caller's counter advances once per row, so a later call continues the numbering.
        ++counter;
        addItem(name, doc.getNewID(), name + QStringLiteral(" notes."));
    }
    populateDemoRows(random);
}

void ZIVMatrix::populateDemoRows(QRandomGenerator &random)
{
    const qint64 n = getRowCount();
    for (qint64 i = 0; i < n; ++i) {
        for (qint64 j = i + 1; j < n; ++j) {
            const double way = random.generateDouble();
            // 8 times a value in [0, 1), plus 1, truncates to 1 through 8.
            const qint64 judgement = qint64(8 * random.generateDouble() + 1);
            // The draw decides which cell of the pair gets the judgement.
            if (way > 0.5)
                setValue(i, j, judgement);
            else
                setValue(j, i, judgement);
        }
    }
}

void ZIVMatrix::computeMatrix()
{
    // An unmarked matrix keeps its derived values untouched.
    if (!m_dirty)
        return;
    // Cleared first, so the early return for no rows also leaves the matrix unmarked.
    m_dirty = false;
    const qint64 n = getRowCount();
    if (n == 0) {
        // With no rows the priority vectors are left as they were; only the ratio is reset.
        m_consistencyRatio = 0.0;
        return;
    }

    NumericMatrix work(m_grid);
    // Works on a copy whose diagonal is set to 1.0, where the grid stores -1; m_grid itself is not
    // changed.
    work.initializeDiagonal(1.0, 0);
    std::vector<double> previous;
    std::vector<double> current;
    int passes = 0;
    do {
        // previous starts empty and vectorsDifferent answers true for an empty vector, so at least
        // two squarings run before a comparison can end the loop; at most MaxSquarings run in all.
        previous = std::move(current);
        work = work.power2();
        // Rescaling keeps partly filled chains of large judgements from
        // overflowing; it leaves the normalised row sums unchanged.
        work.rescale();
        current = work.computePriorityVectors();
    } while (vectorsDifferent(previous, current) && ++passes < MaxSquarings);

    // The last vector is kept even when the cap ended the loop before it settled.
    m_priorityVectors = std::move(current);
    computeIdealizedVectors();

    double lambda = 0.0;
    // lambda sums, over the columns, each column's total of absolute cells, the -1 diagonal
    // counting as 1, times that column's priority.
    for (qint64 i = 0; i < n; ++i) {
        double column = 0.0;
        for (qint64 j = 0; j < n; ++j)
            column += std::abs(m_grid.data(j, i));
        lambda += column * m_priorityVectors[std::size_t(i)];
    }
    // Matrices of one or two rows get 0; from three rows the ratio is |lambda - n| / (n - 1)
    // divided by the random index for n. Example: n = 3 and lambda = 3.1 give 0.05 / RI(3).
    if (n < 3)
        m_consistencyRatio = 0.0;
    else
        m_consistencyRatio = std::abs((lambda - double(n)) / double(n - 1)) / getRandomIndex(n);
}

std::optional<ComputedPriorities> ZIVMatrix::computedValues() const
{
    // Nothing is answered while marked, since the stored values may not belong to the present
    // grid.
    if (m_dirty || m_items.empty())
        return std::nullopt;
    return ComputedPriorities{m_priorityVectors, m_idealizedPriorityVectors, m_consistencyRatio};
}

void ZIVMatrix::restoreComputedValues(const ComputedPriorities &values)
{
    const std::size_t n = m_items.size();
    // Both vectors must match the row count; the ratio is taken as given.
    if (values.priorities.size() != n || values.idealizedPriorities.size() != n)
        throw OutOfBoundsException(QStringLiteral("Computed values of %1 rows do not fit matrix %2 of %3 rows")
                                       .arg(values.priorities.size())
                                       .arg(m_id)
                                       .arg(n));
    m_priorityVectors = values.priorities;
    m_idealizedPriorityVectors = values.idealizedPriorities;
    m_consistencyRatio = values.consistencyRatio;
    // The mark is cleared, so the next computeMatrix keeps these values.
    m_dirty = false;
}

void ZIVMatrix::addDemoAlternativeRows(ZIVDocument &doc, const QStringList &names, QRandomGenerator &random)
{
    for (const auto &it : m_items) {
        if (!it->alternatesMatrixExits())
            continue;
        const ZIVMatrixPtr alternativesMatrix = doc.lookupMatrix(it->alternateMatrix);
        // Emptying first makes the matrix hold exactly one row per name.
        alternativesMatrix->setRowCount(0);
        for (const QString &name : names)
            alternativesMatrix->addItem(name, doc.getNewID(), QString());
        alternativesMatrix->populateDemoRows(random);
    }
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
    // Reset to zeros first, so with no rows or an all-zero vector every idealized value stays 0.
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
        // The alternatives id is compared only when negative, so an unlinked row's 0 never matches
        // on that side.
        return it->child == id || (it->alternatesMatrixExits() && it->alternateMatrix == id);
    });
}

void ZIVMatrix::moveRow(qint64 from, qint64 to)
{
    m_dirty = true;
    // The snapshot is taken before the order changes.
    const NumericMatrix snapshot = storeMatrix();
    const qint64 n = getRowCount();
    checkIndex(m_items, from);
    checkIndex(m_items, to);

    std::vector<qint64> order(static_cast<std::size_t>(n));
    // order[i] ends up as the old index of the row that lands at i.
    std::iota(order.begin(), order.end(), 0);
    const qint64 v = order[std::size_t(from)];
    // Example with four rows, moving 1 to 3: inserting 1 at index 4 gives 0 1 2 3 1, erasing index
    // 1 gives 0 2 3 1. Moving 3 to 1: inserting at 1 gives 0 3 1 2 3, erasing index 4 gives 0 3 1
    // 2.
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
    // The cells follow the same order as the items, then the matrix is recomputed.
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
    // checkedAt raises for a row outside the items.
    return checkedAt(m_items, row);
}

void ZIVMatrix::deleteAll()
{
    if (m_items.empty())
        return;
    m_dirty = true;
    for (const auto &it : m_items) {
        // Unregisters each row's linked submatrix and alternatives matrix.
        it->cleanUp(document());
        m_grid.resize(m_grid.size());
    }
    // Items are dropped only after all their links are unregistered.
    m_items.clear();
}

std::vector<ZIVUndoMatrixAlternateMatrix> ZIVMatrix::getUndoAlternates() const
{
    std::vector<ZIVUndoMatrixAlternateMatrix> copies;
    // Reserves one slot per row, though only rows with alternatives add a copy.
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
    // Unlike addAlternativeMatrix, the old submatrix is unregistered here.
    if (it.child > 0)
        document().deleteMatrix(it.child);
    it.child = 0;
    it.alternateMatrix = alternativesId;
}

double ZIVMatrix::getRandomIndex(qint64 n) const
{
    // globalRI must be built before the first computeMatrix of a matrix with three rows or more.
    if (!ZIVUtilities::globalRI)
        throw NilObjectException(QStringLiteral("The random index tables have not been built"));
    return ZIVUtilities::globalRI->getRI(n);
}

bool ZIVMatrix::vectorsDifferent(const std::vector<double> &a, const std::vector<double> &b)
{
    // Empty inputs count as different, which keeps computeMatrix squaring past its first pass.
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
        // Stops once cell (i, i) is -1 or lower; the cap of n turns ends a row with no such cell
        // after a full circle, back as it was.
        for (qint64 turns = 0; m_grid.data(i, i) > -1 && turns < n; ++turns) {
            const double first = m_grid.data(i, 0);
            for (qint64 j = 0; j < n - 1; ++j)
                m_grid.data(i, j) = m_grid.data(i, j + 1);
            m_grid.data(i, n - 1) = first;
        }
    }
}

void ZIVMatrix::saveRowData(qint64 row, XmlElementWriter &xml) const
{
    const qint64 n = getRowCount();
    QString cells;
    for (qint64 c = 0; c < n; ++c) {
        // Cells are separated by single spaces, the form loadRowData splits.
        if (c > 0)
            cells += QLatin1Char(' ');
        cells += DocumentText::cellText(m_grid.data(row, c));
    }
    xml.writeStartElement(QLatin1StringView("matrix_row"));
    item(row).save(xml);
    // row_number is the index at save time; loadRowData places the row by it.
    xml.writeAttribute(QLatin1StringView("row_number"), DocumentText::integerText(row));
    xml.writeAttribute(QLatin1StringView("row_data"), cells);
    xml.writeEndElement();
}

ZIVItem &ZIVMatrix::item(qint64 row) const
{
    // Raises for a row outside the items.
    return *checkedAt(m_items, row);
}

ZIVDocument &ZIVMatrix::document() const
{
    if (!m_doc)
        throw NilObjectException(QStringLiteral("Matrix %1 belongs to no document").arg(m_id));
    return *m_doc;
}

QString ZIVMatrix::getExportData(const QString &separator)
{
    computeMatrix();
    const qint64 n = getRowCount();
    const QString lineEnding = ZIVUtilities::exportLineEnding();
    QString text;
    // Each judgement field takes about eight characters.
    text.reserve(qsizetype((n + 2) * (n + 2) * (8 + separator.size())) + 64);
    ZIVUtilities::appendExport(text, QStringLiteral("Matrix: ") + document().getMatrixTitle(this));

    // The heading line starts with an empty field, then one field per row name, then "Priority".
    text += lineEnding;
    for (const auto &it : m_items) {
        text += separator;
        ZIVUtilities::appendExport(text, it->name);
    }
    text += separator;
    ZIVUtilities::appendExport(text, QStringLiteral("Priority"));

    // One line per row: its name, its cells and its priority.
    for (qint64 r = 0; r < n; ++r) {
        text += lineEnding;
        ZIVUtilities::appendExport(text, item(r).name);
        text += separator;
        appendExportRow(text, r, separator);
    }
    // The ratio line is the last; no line ending follows it.
    text += lineEnding;
    ZIVUtilities::appendExport(text, QStringLiteral("Consistency Ratio:"));
    text += separator;
    ZIVUtilities::appendExport(text, CellText::numberText(m_consistencyRatio, false));
    return text;
}

QString ZIVMatrix::getExportRow(qint64 row, const QString &separator) const
{
    QString text;
    appendExportRow(text, row, separator);
    return text;
}

void ZIVMatrix::appendExportRow(QString &text, qint64 row, const QString &separator) const
{
    // Read before the loop, so a row outside the computed priorities raises before anything is
    // appended.
    const double priority = getPriorityVector(row);
    const qint64 n = getRowCount();
    for (qint64 c = 0; c < n; ++c) {
        const double value = m_grid.data(row, c);
        // A -2 cell becomes an empty field and the diagonal -1 becomes 1; a separator follows
        // every cell, so the row has n + 1 fields ending with the priority.
        if (value != -2.0)
            ZIVUtilities::appendNumber(text, value == -1.0 ? 1.0 : value, false);
        text += separator;
    }
    ZIVUtilities::appendExport(text, CellText::numberText(priority, false));
}
