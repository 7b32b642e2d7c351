#include "zivdocument.h"

#include "consoleutilities.h"
#include "documenttext.h"
#include "errors.h"
#include "largememory.h"
#include "qsdialogs.h"
#include "qsstring.h"
#include "shellservices.h"
#include "wholefile.h"
#include "xmlelementreader.h"
#include "xmlelementwriter.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <unordered_set>
#include <limits>
#include <new>

namespace {

const QString ReadingAlert = QStringLiteral("There was a problem in opening this file.");
// The number of alternatives, written beside their names only where the
// names cannot tell it.
constexpr QLatin1StringView UnnamedCountAttribute("alternative_count");
// The document text nests four levels deep; the margin lets unknown elements
// be skipped, while hostile nesting is refused early.
constexpr int MaxNesting = 32;
// No element of the document text has more than six attributes; the margin
// lets unknown attributes be passed over, while an element of thousands is
// refused before the parser spends time on it.
constexpr int MaxAttributes = 100;

// Reads the open file to its end into one buffer made at the file's size, so
// that a large file is neither moved as the buffer grows nor faulted in page
// by page. False on a read error.
bool readAll(QFile &file, QByteArray &bytes)
{
    // A file larger than the memory there is to read it into cannot be
    // opened, which the caller reports like any other failed read.
    try {
        const qint64 size = file.size();
        if (size > 0) {
            bytes = QByteArray(size, Qt::Uninitialized);
            LargeMemory::preferLargePages(bytes.data(), size);
            const qint64 read = file.read(bytes.data(), size);
            if (read < 0)
                return false;
            bytes.truncate(read);
        }
        // What the size did not tell: a file that grew while it was read.
        bytes += file.readAll();
    } catch (const std::bad_alloc &) {
        return false;
    }
    return file.error() == QFileDevice::NoError;
}

qint64 magnitude(qint64 id)
{
    return id == std::numeric_limits<qint64>::min() ? std::numeric_limits<qint64>::max() : std::abs(id);
}

} // namespace

ZIVDocument::ZIVDocument(const QString &file)
{
    addMatrix(0, std::make_shared<ZIVMatrix>(this, 0, -1, -1, QStringLiteral("Main")));
    if (const ShellServices *shell = ShellServices::current())
        m_footerText = shell->prefFooterText();
    m_fi = file;
    m_loadSucceeded = load();
}

qint64 ZIVDocument::getNewID()
{
    if (!hasNewIDs(1))
        throw OutOfBoundsException(QStringLiteral("The document has run out of ids"));
    return ++nextId;
}

bool ZIVDocument::hasNewIDs(qint64 count) const
{
    return count <= 0 || nextId <= std::numeric_limits<qint64>::max() - count;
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

bool ZIVDocument::save()
{
    const QByteArray bytes = getXMLBytes();
    if (WholeFile::write(m_fi, bytes))
        return true;
    QSDialogs::showError(QStringLiteral("Unable to save the file."), QString());
    return false;
}

bool ZIVDocument::load()
{
    if (m_fi.isEmpty())
        return true;
    // Only a regular file holds a document. A device or a pipe would be read
    // without end, or not at all until something writes into it, so neither
    // is opened.
    QFile file(m_fi);
    QByteArray bytes;
    bool readWhole = QFileInfo(m_fi).isFile() && file.open(QIODevice::ReadOnly);
    if (readWhole) {
        readWhole = readAll(file, bytes);
        file.close();
    }
    if (!readWhole) {
        QSDialogs::showError(ReadingAlert, QString());
        return false;
    }
    // The file is UTF-8, whatever its declaration says; a byte order mark
    // before it is not part of the text.
    QByteArrayView text(bytes);
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    return parseUtf8(text);
}

bool ZIVDocument::parseData(const QString &text)
{
    return parseUtf8(text.toUtf8());
}

bool ZIVDocument::parseUtf8(QByteArrayView text)
{
    const QByteArrayView trimmed = DocumentText::trimmedUtf8(text);
    if (trimmed.isEmpty())
        return true;
    bool readWhole = true;
    try {
        readText(trimmed);
    } catch (...) {
        // Whatever went wrong, the user hears of it once, below, and the
        // document keeps what was read before the fault (nothing, when the
        // text is not sound XML).
        readWhole = false;
    }
    const bool linksSound = settleLinks();
    const bool kindsSound = clearMisdirectedLinks();
    const bool counterSound = settleIdCounter();
    const bool alternativesSound = settleAlternatives();
    if (readWhole && linksSound && kindsSound && counterSound && alternativesSound)
        return true;
    QSDialogs::showError(ReadingAlert, QString());
    return false;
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

void ZIVDocument::createDemoData(qint64 maximumDepth, QRandomGenerator &random)
{
    if (maximumDepth < 1)
        throw OutOfBoundsException(QStringLiteral("A sample needs a depth of at least 1, not %1").arg(maximumDepth));
    qint64 counter = 1;
    m_matrixLookup.clear();
    const qint64 count = qint64(5 * random.generateDouble() + 2);
    goal = QStringLiteral("This is a sample goal.");
    for (qint64 i = 1; i <= count; ++i)
        alternatives.append(QStringLiteral("Alternative ") + DocumentText::integerText(i));
    addDemoMatrix(maximumDepth, 0, -1, -1, alternatives, counter, random);
}

qint64 ZIVDocument::addDemoMatrix(qint64 maximumDepth, qint64 depth, qint64 parentId, qint64 parentRow,
                                  const QStringList &names, qint64 &counter, QRandomGenerator &random)
{
    if (depth >= maximumDepth)
        return -1;
    const qint64 id = parentId < 0 ? 0 : getNewID();
    auto matrix = std::make_shared<ZIVMatrix>(this, id, parentId, parentRow, QStringLiteral("Main"));
    addMatrix(id, matrix);
    matrix->addDemoRows(*this, counter, random);
    const qint64 n = matrix->getRowCount();
    for (qint64 i = 0; i < n; ++i) {
        if (random.generateDouble() <= 0.7)
            continue;
        const qint64 childId = addDemoMatrix(maximumDepth, depth + 1, id, i, names, counter, random);
        if (childId >= 0) {
            matrix->setChild(childId, i);
            lookupMatrix(childId)->setMatrixName(matrix->getName(i));
        }
    }
    for (qint64 i = 0; i < n; ++i)
        if (!matrix->hasChild(i))
            addAlternativeMatrix(*matrix, i);
    matrix->addDemoAlternativeRows(*this, names, random);
    return id;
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

bool ZIVDocument::integrityTests() const
{
    if (integrityTestsLinkage())
        return true;
    if (integrityTestsAlternativesLinkage())
        return true;
    return integrityTestsAlternatives();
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

QString ZIVDocument::getXMLData() const
{
    return QString::fromUtf8(getXMLBytes());
}

QByteArray ZIVDocument::getXMLBytes() const
{
    XmlElementWriter xml;
    xml.writeStartDocument();
    xml.writeStartElement(QLatin1StringView("root"));
    xml.writeStartElement(QLatin1StringView("doc_settings"));
    xml.writeAttribute(QLatin1StringView("next_id"), DocumentText::integerText(nextId));
    xml.writeEndElement();
    xml.writeStartElement(QLatin1StringView("global_data"));
    xml.writeBase64Attribute(QLatin1StringView("goal"), goal, true);
    xml.writeBase64Attribute(QLatin1StringView("alternatives"), alternatives.join(QChar(13)), false);
    xml.writeBase64Attribute(QLatin1StringView("footer_text"), m_footerText, false);
    // One alternative without a name joins to the same empty value as none
    // at all; with no alternatives matrix to carry its row, the count tells.
    if (alternatives.size() == 1 && alternatives.front().isEmpty() && !linksAlternativesMatrix())
        xml.writeAttribute(UnnamedCountAttribute, u"1");
    xml.writeEndElement();
    for (const auto &[id, matrix] : m_matrixLookup)
        if (id >= 0)
            matrix->save(xml, true);
    xml.writeEndElement();
    return xml.data();
}

bool ZIVDocument::linksAlternativesMatrix() const
{
    for (const auto &[id, matrix] : m_matrixLookup) {
        if (id < 0)
            continue;
        for (qint64 row = 0; row < matrix->getRowCount(); ++row)
            if (matrix->getItem(row)->alternatesMatrixExits())
                return true;
    }
    return false;
}

void ZIVDocument::removeOrphans()
{
    bool removed = true;
    while (removed) {
        removed = false;
        // Each pass judges against the registry as it stood at its start, so
        // an unlinked chain goes one level per pass. A matrix's links to
        // itself do not count.
        std::unordered_set<qint64> linked;
        for (const auto &[id, matrix] : m_matrixLookup) {
            for (qint64 row = 0; row < matrix->getRowCount(); ++row) {
                const auto item = matrix->getItem(row);
                if (item->child != matrix->getId())
                    linked.insert(item->child);
                if (item->alternatesMatrixExits() && item->alternateMatrix != matrix->getId())
                    linked.insert(item->alternateMatrix);
            }
        }
        for (auto it = m_matrixLookup.begin(); it != m_matrixLookup.end();) {
            if (it->first != 0 && !linked.count(it->first)) {
                it = m_matrixLookup.erase(it);
                removed = true;
            } else {
                ++it;
            }
        }
    }
}

bool ZIVDocument::integrityTestsAlternatives() const
{
    const qint64 m = alternatives.size();
    for (const auto &[id, matrix] : m_matrixLookup) {
        if (!matrix->isAlternativeMatrix())
            continue;
        if (matrix->getRowCount() != m) {
            ConsoleUtilities::prt(QStringLiteral("Alternative matix row count missmatch. ID = ")
                                  + DocumentText::integerText(matrix->getId()));
            return true;
        }
        for (qint64 j = 0; j < m; ++j) {
            if (!DocumentText::sameName(matrix->getName(j), alternatives[j])) {
                ConsoleUtilities::prt(QStringLiteral("Alternative matix row content missmatch. ID = ")
                                      + DocumentText::integerText(matrix->getId()) + QStringLiteral(" Row =")
                                      + DocumentText::integerText(j));
                return true;
            }
        }
    }
    return false;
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
        copy.undoInBatch(*lookupMatrix(copy.id()));
    if (!copies.empty())
        removeOrphans();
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

bool ZIVDocument::integrityTestsLinkage() const
{
    for (const auto &[k, candidate] : m_matrixLookup) {
        if (k == 0)
            continue;
        const bool claimed = std::any_of(m_matrixLookup.begin(), m_matrixLookup.end(), [k = k](const auto &entry) {
            return entry.first != k && entry.second->hasChildId(k);
        });
        if (!claimed) {
            ConsoleUtilities::prt(QStringLiteral("Orphan child ID ") + DocumentText::integerText(k) + QStringLiteral(" found."));
            return true;
        }
    }
    return false;
}

bool ZIVDocument::integrityTestsAlternativesLinkage() const
{
    for (const auto &[id, matrix] : m_matrixLookup) {
        if (matrix->isAlternativeMatrix())
            continue;
        for (qint64 row = 0; row < matrix->getRowCount(); ++row) {
            const qint64 linked = matrix->getItem(row)->getAlternateMatrixId();
            if (!isValidMatrixId(linked)) {
                ConsoleUtilities::prt(QStringLiteral("Missing alternative matrix. ID = ") + DocumentText::integerText(linked));
                return true;
            }
        }
    }
    return false;
}

void ZIVDocument::debug() const
{
    ConsoleUtilities::prt(DocumentText::dumpRule());
    ConsoleUtilities::prt(QStringLiteral("Document Data"));
    ConsoleUtilities::prt(DocumentText::dumpRule());
    ConsoleUtilities::prt(QString());
    for (const auto &[id, matrix] : m_matrixLookup)
        ConsoleUtilities::prt(DocumentText::integerText(id));
    ConsoleUtilities::prt(QString());
}

void ZIVDocument::registerReadMatrix(const ZIVMatrixPtr &matrix)
{
    if (!matrix)
        throw NilObjectException(QStringLiteral("No matrix to register"));
    if (!m_idsRead.insert(matrix->getId()).second)
        throw TypeMismatchException(QStringLiteral("Two matrices with the id %1").arg(matrix->getId()));
    addMatrix(matrix->getId(), matrix);
}

void ZIVDocument::readText(QByteArrayView text)
{
    m_idsRead.clear();
    XmlElementReader xml(text, MaxNesting, MaxAttributes);
    const std::map<qint64, ZIVMatrixPtr> registry = m_matrixLookup;
    const qint64 counter = nextId;
    const QString goalBefore = goal;
    const QStringList alternativesBefore = alternatives;
    const QString footerBefore = m_footerText;
    try {
        readElements(xml);
    } catch (...) {
        // The text is read as it is parsed, yet a text that is not sound XML
        // throughout reads as nothing at all, as if parsed whole first; a
        // fault in the model keeps what came before it.
        if (!xml.textSound()) {
            m_matrixLookup = registry;
            nextId = counter;
            goal = goalBefore;
            alternatives = alternativesBefore;
            m_footerText = footerBefore;
        }
        throw;
    }
}

void ZIVDocument::readElements(XmlElementReader &xml)
{
    if (!xml.readDocumentElement())
        return;
    bool anyElement = false;
    bool mainRead = false;
    while (xml.readNextChild(XmlElementReader::Children::Mixed)) {
        anyElement = true;
        if (xml.isNamed(QLatin1StringView("matrix"))) {
            auto matrix = std::make_shared<ZIVMatrix>(this, xml);
            mainRead = mainRead || matrix->getId() == 0;
            registerReadMatrix(matrix);
            continue;
        }
        if (xml.isNamed(QLatin1StringView("doc_settings"))) {
            nextId = DocumentText::readInteger(xml.attribute(QLatin1StringView("next_id")));
        } else if (xml.isNamed(QLatin1StringView("global_data"))) {
            goal = xml.base64Attribute(QLatin1StringView("goal"));
            const QString names = xml.base64Attribute(QLatin1StringView("alternatives"));
            alternatives = names.isEmpty() ? QStringList() : names.split(QChar(13));
            if (names.isEmpty() && DocumentText::readInteger(xml.attribute(UnnamedCountAttribute)) == 1)
                alternatives = QStringList{QString()};
            m_footerText = xml.base64Attribute(QLatin1StringView("footer_text"));
        }
        xml.skipElement();
    }
    xml.finish();
    // Every other matrix hangs from the main one: without it, nothing read
    // could be reached.
    if (anyElement && !mainRead)
        throw KeyNotFoundException(QStringLiteral("The text holds no main matrix"));
}

// Walks the links down from the main matrix, reaching every matrix once,
// through the first row that links it. A link to a matrix that is not
// registered, or to one already reached, is cleared: the hierarchy stays a
// tree, so nothing that walks it later can loop or miss. A reached matrix
// takes the parent id and parent row of the row that links it, as the editing
// operations keep them: the window climbs parent ids to the main matrix, and
// one naming no matrix, or leading round in a circle, would stop or hang it.
// What no link reaches is removed, as the orphans after an undo are, so no
// matrix is left whose title or path names a matrix that is not there.
// Answers false when a link was cleared or a parent id put right. Parent rows
// are renewed without complaint: deleting a row leaves those of the
// submatrices after it behind.
bool ZIVDocument::settleLinks()
{
    bool sound = true;
    std::unordered_set<qint64> reached{0};
    std::vector<ZIVMatrix *> pending{m_matrixLookup.at(0).get()};
    const auto follow = [&](const ZIVMatrix &linker, qint64 row, qint64 id) {
        const auto it = m_matrixLookup.find(id);
        if (it == m_matrixLookup.end() || !reached.insert(id).second) {
            sound = false;
            return false;
        }
        ZIVMatrix &matrix = *it->second;
        if (matrix.m_parentId != linker.getId()) {
            matrix.m_parentId = linker.getId();
            sound = false;
        }
        matrix.m_parentIndex = matrix.isAlternativeMatrix() ? 0 : row;
        pending.push_back(&matrix);
        return true;
    };
    while (!pending.empty()) {
        const ZIVMatrix &matrix = *pending.back();
        pending.pop_back();
        for (qint64 row = 0; row < matrix.getRowCount(); ++row) {
            ZIVItem &item = *matrix.getItem(row);
            if (item.child > 0 && !follow(matrix, row, item.child))
                item.child = 0;
            if (item.alternatesMatrixExits() && !follow(matrix, row, item.alternateMatrix))
                item.alternateMatrix = 0;
        }
    }
    std::erase_if(m_matrixLookup, [&](const auto &entry) { return reached.count(entry.first) == 0; });
    return sound;
}

// Entry r of the list of alternatives names row r of every alternatives
// matrix. A list of another length (a name that held a line break, split in
// two when it was written; a file edited by hand) would show one
// alternative's priority under another's name, and deleting the last
// alternative would reach past the rows. The rows carry their names whole,
// each written on its own, so the list is made again from them, one line
// each, and an alternatives matrix whose row count differs from the others'
// is cut or filled up with unjudged rows. Answers false when anything was
// put right. A single alternative without a name, written as an empty value
// beside its rows, reads back without complaint.
bool ZIVDocument::settleAlternatives()
{
    std::vector<ZIVMatrix *> matrices;
    for (const auto &[id, matrix] : m_matrixLookup)
        if (matrix->isAlternativeMatrix())
            matrices.push_back(matrix.get());
    if (matrices.empty())
        return true;
    const qint64 listed = alternatives.size();
    const auto hasRows = [](qint64 count) {
        return [count](const ZIVMatrix *matrix) { return matrix->getRowCount() == count; };
    };
    const qint64 first = matrices.front()->getRowCount();
    const bool rowsAgree = std::all_of(matrices.begin(), matrices.end(), hasRows(first));
    if (rowsAgree && first == listed)
        return true;
    if (rowsAgree && listed == 0 && first == 1 && matrices.front()->getName(0).isEmpty()) {
        alternatives = QStringList{QString()};
        return true;
    }

    qint64 count = first;
    if (!rowsAgree && std::any_of(matrices.begin(), matrices.end(), hasRows(listed)))
        count = listed;
    qint64 missing = 0;
    for (const ZIVMatrix *matrix : matrices)
        missing += std::max<qint64>(0, count - matrix->getRowCount());
    if (!hasNewIDs(missing)) {
        // No ids for new rows: every matrix keeps only the rows all have.
        count = (*std::min_element(matrices.begin(), matrices.end(), [](const ZIVMatrix *a, const ZIVMatrix *b) {
                    return a->getRowCount() < b->getRowCount();
                }))->getRowCount();
    }
    const ZIVMatrix &source = **std::find_if(matrices.begin(), matrices.end(), hasRows(count));
    QStringList names;
    for (qint64 row = 0; row < count; ++row)
        names.append(QSString::singleLine(source.getName(row)));
    for (ZIVMatrix *matrix : matrices) {
        while (matrix->getRowCount() > count)
            matrix->deleteItem(matrix->getRowCount() - 1);
        while (matrix->getRowCount() < count)
            matrix->addItem(names.at(matrix->getRowCount()), getNewID(), QString());
        for (qint64 row = 0; row < count; ++row)
            if (matrix->getName(row) != names.at(row))
                matrix->updateItem(row, names.at(row), matrix->getNotes(row));
    }
    alternatives = names;
    return false;
}

// A submatrix's id is positive and 0 means no submatrix: a child link below
// 0 names no matrix of its kind, at best an alternatives matrix, which the
// window would then walk as a submatrix. The walk from the main matrix has
// not followed it, so what it names is reached otherwise or gone; the link
// goes, as links to missing matrices do. Answers false when a link was
// cleared.
bool ZIVDocument::clearMisdirectedLinks()
{
    bool sound = true;
    for (const auto &[id, matrix] : m_matrixLookup) {
        for (qint64 row = 0; row < matrix->getRowCount(); ++row) {
            ZIVItem &item = *matrix->getItem(row);
            if (item.child < 0) {
                item.child = 0;
                sound = false;
            }
        }
    }
    return sound;
}

// Every id read must stay behind the counter, or the next id handed out
// could name a matrix or a row that is already there; a counter below the
// largest id is raised to it without a word. A counter read at the end of
// its range could hand out no id at all, and the first edit needing one
// would fail: it is refused and starts again from the largest id in use.
// An id in use at the end of the range leaves the counter there all the
// same, which the document's own save writes and the next reading refuses:
// such a document is refused on its first reading as on every later one.
// Answers false when the counter was refused.
bool ZIVDocument::settleIdCounter()
{
    constexpr qint64 Exhausted = std::numeric_limits<qint64>::max();
    qint64 largest = 1;
    for (const auto &[id, matrix] : m_matrixLookup) {
        largest = std::max(largest, magnitude(id));
        for (qint64 row = 0; row < matrix->getRowCount(); ++row)
            largest = std::max(largest, magnitude(matrix->getItem(row)->id));
    }
    const bool refused = nextId == Exhausted || largest == Exhausted;
    nextId = nextId == Exhausted ? largest : std::max(nextId, largest);
    return !refused;
}
