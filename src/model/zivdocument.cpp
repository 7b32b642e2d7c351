#include "zivdocument.h"

#include "errors.h"
#include "shellservices.h"

#include <algorithm>
#include <iterator>
#include <limits>

ZIVDocument::ZIVDocument(const QString &file)
{
    addMatrix(0, std::make_shared<ZIVMatrix>(this, 0, -1, -1, QStringLiteral("Main")));
    if (const ShellServices *shell = ShellServices::current())
        m_footerText = shell->prefFooterText();
    m_fi = file;
}

qint64 ZIVDocument::getNewID()
{
    if (nextId == std::numeric_limits<qint64>::max())
        throw OutOfBoundsException(QStringLiteral("The document has run out of ids"));
    return ++nextId;
}

ZIVMatrixPtr ZIVDocument::getMatrix(qint64 id) const
{
    const auto it = m_matrixLookup.find(id);
    if (it == m_matrixLookup.end())
        throw KeyNotFoundException(QString::number(id));
    return it->second;
}

ZIVMatrixPtr ZIVDocument::lookupMatrix(qint64 id) const
{
    return getMatrix(id);
}

bool ZIVDocument::isValidMatrixId(qint64 id) const
{
    return m_matrixLookup.count(id) > 0;
}

bool ZIVDocument::isValidMatrixIndex(qint64 index) const
{
    return index >= 0 && index < getNumberOfMatrices();
}

qint64 ZIVDocument::getMatrixByIndex(qint64 index) const
{
    return isValidMatrixIndex(index) ? getMatrixID(index) : -1;
}

qint64 ZIVDocument::getMatrixID(qint64 index) const
{
    if (!isValidMatrixIndex(index))
        throw OutOfBoundsException(QStringLiteral("Matrix index %1 is out of bounds").arg(index));
    return std::next(m_matrixLookup.begin(), index)->first;
}

void ZIVDocument::addMatrix(qint64 id, ZIVMatrixPtr matrix)
{
    if (!matrix)
        throw NilObjectException(QStringLiteral("No matrix to register under %1").arg(id));
    m_matrixLookup[id] = std::move(matrix);
}

void ZIVDocument::deleteMatrix(qint64 id)
{
    if (id != 0)
        m_matrixLookup.erase(id);
}

std::vector<ZIVMatrixPtr> ZIVDocument::getMatrixList() const
{
    std::vector<ZIVMatrixPtr> list;
    list.reserve(m_matrixLookup.size());
    for (const auto &[id, matrix] : m_matrixLookup)
        list.push_back(matrix);
    return list;
}

ZIVMatrixPtr ZIVDocument::addAlternativeMatrix(ZIVMatrix &matrix, qint64 row)
{
    const qint64 k = getNewID();
    auto alternativesMatrix = std::make_shared<ZIVMatrix>(this, -k, matrix.getId(), 0, matrix.getName(row));
    addMatrix(-k, alternativesMatrix);
    matrix.addAlternativeMatrix(row, *alternativesMatrix);
    populateAlternativeMatrix(*alternativesMatrix);
    return alternativesMatrix;
}

void ZIVDocument::setRowInAlternativeMatrices(const QString &name, qint64 row)
{
    if (row >= alternatives.size())
        throw OutOfBoundsException(QStringLiteral("Alternative %1 is out of bounds").arg(row));
    for (const ZIVMatrixPtr &matrix : getMatrixList()) {
        if (!matrix->isAlternativeMatrix())
            continue;
        if (row < 0)
            matrix->addItem(name, getNewID(), QString());
        else
            matrix->updateItem(row, name, matrix->getNotes(row));
    }
    if (row < 0) {
        alternatives.append(name);
    } else {
        alternatives[row] = name;
    }
}

void ZIVDocument::lockMatrices(bool flag)
{
    for (const ZIVMatrixPtr &matrix : getMatrixList())
        matrix->setLocked(flag);
}

void ZIVDocument::deleteAlternativeRow(qint64 row)
{
    if (row < 0 || row >= alternatives.size())
        throw OutOfBoundsException(QStringLiteral("Alternative %1 is out of bounds").arg(row));
    for (const ZIVMatrixPtr &matrix : getMatrixList())
        if (matrix->isAlternativeMatrix())
            matrix->deleteItem(row);
    alternatives.removeAt(row);
}

void ZIVDocument::moveAlternativeRow(qint64 from, qint64 to)
{
    for (const ZIVMatrixPtr &matrix : getMatrixList())
        if (matrix->isAlternativeMatrix())
            matrix->moveRow(from, to);
}

void ZIVDocument::populateAlternativeMatrix(ZIVMatrix &matrix)
{
    if (!matrix.isAlternativeMatrix())
        return;
    for (const QString &name : std::as_const(alternatives))
        matrix.addItem(name, getNewID(), QString());
}

void ZIVDocument::removeOrphans()
{
    bool removed = true;
    while (removed) {
        removed = false;
        // Each pass judges against the registry as it stood at its start, so
        // an unlinked chain goes one level per pass.
        const std::vector<std::pair<qint64, ZIVMatrixPtr>> entries(m_matrixLookup.begin(), m_matrixLookup.end());
        for (const auto &[id, candidate] : entries) {
            if (id == 0)
                continue;
            const bool linked = std::any_of(entries.begin(), entries.end(), [id = id](const auto &entry) {
                return entry.second->getId() != id && entry.second->hasChildId(id);
            });
            if (!linked) {
                deleteMatrix(id);
                removed = true;
            }
        }
    }
}

// The names travel with the copies: rebuilt from a restored matrix's rows,
// a document without alternatives matrices would lose its whole list.
void ZIVDocument::replaceAlternativeMatrices(const std::vector<UndoMatrixProxy> &copies, const QStringList &names)
{
    if (copies.empty()) {
        for (const ZIVMatrixPtr &matrix : getMatrixList())
            if (matrix->isAlternativeMatrix())
                matrix->deleteAll();
    }
    for (const UndoMatrixProxy &copy : copies)
        copy.undo(*lookupMatrix(copy.id()));
    alternatives = names;
}

QString ZIVDocument::getMatrixTitle(const ZIVMatrix *matrix) const
{
    if (!matrix)
        return QString();
    if (!matrix->isAlternativeMatrix())
        return matrix->getMatrixName();
    return getMatrix(matrix->getParentId())->getMatrixName() + QStringLiteral(" : ")
           + matrix->getMatrixName() + QStringLiteral(" (Alternatives)");
}
