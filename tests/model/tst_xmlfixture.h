#pragma once

#include "exporttext.h"
#include "modelfixture.h"
#include "scripteddialogs.h"
#include "testfiles.h"
#include "zivdocument.h"

#include <QByteArrayList>
#include <QFile>
#include <QString>
#include <QStringDecoder>

#include <exception>
#include <memory>
#include <set>

// Documents and texts shared by the document-format tests.
namespace XmlFixture {

// The goal "Choose a car", alternatives Red and Blue, footer "Footer"; the
// main matrix has Price (notes "per unit") and Speed, each with its
// alternatives matrix, and the judgement 3 of Price over Speed. Its text is
// tests/data/smalldocument.brvd.
inline std::unique_ptr<ZIVDocument> smallDocument()
{
    auto doc = std::make_unique<ZIVDocument>();
    doc->setFooterText(QStringLiteral("Footer"));
    doc->goal = QStringLiteral("Choose a car");
    doc->alternatives = {QStringLiteral("Red"), QStringLiteral("Blue")};
    ZIVMatrix &main = *doc->getMatrix(0);
    main.addItem(QStringLiteral("Price"), doc->getNewID(), QStringLiteral("per unit"));
    doc->addAlternativeMatrix(main, 0);
    main.addItem(QStringLiteral("Speed"), doc->getNewID(), QString());
    doc->addAlternativeMatrix(main, 1);
    main.setValue(0, 1, 3);
    return doc;
}

// The largest document the editor makes: 50 criteria, each with an
// alternatives matrix of 50 alternatives, every judgement filled; 51 matrices
// of 50 rows, some 630 KB of text.
inline std::unique_ptr<ZIVDocument> largestDocument()
{
    constexpr qint64 Size = 50;
    auto doc = std::make_unique<ZIVDocument>();
    doc->goal = QStringLiteral("Choose the supplier for the next five years of parts and service");
    for (qint64 a = 0; a < Size; ++a)
        doc->alternatives << QStringLiteral("Supplier number %1").arg(a + 1);
    ZIVMatrix &main = *doc->getMatrix(0);
    for (qint64 c = 0; c < Size; ++c) {
        main.addItem(QStringLiteral("Criterion number %1").arg(c + 1), doc->getNewID(),
                     QStringLiteral("Notes on criterion %1").arg(c + 1));
        doc->addAlternativeMatrix(main, c);
    }
    for (const ZIVMatrixPtr &matrix : doc->getMatrixList())
        for (qint64 i = 0; i < Size; ++i)
            for (qint64 j = i + 1; j < Size; ++j)
                matrix->setValue(i, j, 1 + (i * 7 + j * 3) % 9);
    return doc;
}

// Qt's code for the text's UTF-8, broken every 76 characters by the line
// break when there is one.
inline QByteArray qtBase64(const QString &text, const QByteArray &lineBreak)
{
    const QByteArray code = text.toUtf8().toBase64();
    if (lineBreak.isEmpty())
        return code;
    QByteArrayList lines;
    for (qsizetype at = 0; at < code.size(); at += 76)
        lines << code.mid(at, 76);
    return lines.join(lineBreak);
}

// The text of UTF-8 bytes decoded all at once, as a value is read: a U+FEFF
// is a character wherever it stands, never a byte order mark, and bytes that
// are not UTF-8 are replaced as QString::fromUtf8 replaces them.
inline QString utf8Text(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder(bytes);
}

inline QString dataFile(const QString &name)
{
    return QStringLiteral(BRV_TEST_DATA_DIR "/") + name;
}

using TestFiles::fileBytes;
using TestFiles::writeFile;

inline QString fixtureText(const QString &name)
{
    return QString::fromUtf8(fileBytes(dataFile(name)));
}

// One "matrix_row" with an empty name and notes.
inline QString rowXml(qint64 row, const QString &cells, qint64 child = 0, qint64 id = 0)
{
    return QStringLiteral(R"(<matrix_row item_child="%1" item_id="%2" item_name="" item_notes="" row_number="%3" row_data="%4"/>)")
        .arg(child)
        .arg(id)
        .arg(row)
        .arg(cells);
}

inline QString matrixXml(qint64 id, const QString &inside)
{
    return QStringLiteral(R"(<matrix name="" id="%1" parent_id="0" parent_index="0" locked="false">%2</matrix>)")
        .arg(id)
        .arg(inside);
}

inline QString alternateXml(qint64 id, qint64 ownerRow, const QString &inside)
{
    return QStringLiteral(R"(<alternate_matrix name="" id="%1" parent_id="0" parent_index="0" locked="false" alternate_row="%2">%3</alternate_matrix>)")
        .arg(id)
        .arg(ownerRow)
        .arg(inside);
}

inline QString documentXml(const QString &inside)
{
    return QStringLiteral(R"(<root><doc_settings next_id="20"/>)") + inside + QStringLiteral("</root>");
}

// Reads the text into a new document; counts the alerts it shows.
struct ReadResult
{
    std::unique_ptr<ZIVDocument> doc = std::make_unique<ZIVDocument>();
    bool answer = false;
    int alerts = 0;
    QString lastAlert;
    QString lastExplanation;
};

inline ReadResult readText(const QString &text)
{
    ReadResult result;
    ScriptedDialogs dialogs;
    result.answer = result.doc->parseData(text);
    result.alerts = dialogs.count(ScriptedDialogs::Kind::Error);
    result.lastAlert = dialogs.last(ScriptedDialogs::Kind::Error).message;
    result.lastExplanation = dialogs.last(ScriptedDialogs::Kind::Error).explanation;
    return result;
}

inline QList<qint64> registeredIds(const ZIVDocument &doc)
{
    QList<qint64> ids;
    for (const ZIVMatrixPtr &matrix : doc.getMatrixList())
        ids << matrix->getId();
    return ids;
}

// Whether, from every matrix the links reach from the main matrix, the
// parent ids climb back to the main matrix through registered matrices, as
// the window's path of a matrix does.
inline bool parentsLeadToMain(const ZIVDocument &doc)
{
    const qint64 count = doc.getNumberOfMatrices();
    std::vector<qint64> pending{0};
    for (qint64 visits = 0; !pending.empty(); ++visits) {
        if (visits > count)
            return false;
        const qint64 reached = pending.back();
        pending.pop_back();
        qint64 id = reached;
        for (qint64 steps = 0; id != 0; ++steps) {
            if (steps > count || !doc.hasMatrix(id))
                return false;
            id = doc.getMatrix(id)->getParentId();
        }
        const ZIVMatrixPtr matrix = doc.getMatrix(reached);
        for (qint64 row = 0; row < matrix->getRowCount(); ++row) {
            const auto item = matrix->getItem(row);
            if (item->child > 0)
                pending.push_back(item->child);
            else if (item->alternatesMatrixExits())
                pending.push_back(item->alternateMatrix);
        }
    }
    return true;
}

// Empty when every registered matrix is reached from the main matrix through
// exactly one row link and carries that link's parent id and parent row (0
// for an alternatives matrix); otherwise the first fault found.
inline QString hierarchyFault(const ZIVDocument &doc)
{
    std::set<qint64> reached{0};
    std::vector<qint64> pending{0};
    while (!pending.empty()) {
        const ZIVMatrixPtr matrix = doc.getMatrix(pending.back());
        pending.pop_back();
        for (qint64 row = 0; row < matrix->getRowCount(); ++row) {
            const auto item = matrix->getItem(row);
            std::vector<qint64> links;
            if (item->child > 0)
                links.push_back(item->child);
            if (item->alternatesMatrixExits())
                links.push_back(item->alternateMatrix);
            for (const qint64 id : links) {
                if (!doc.hasMatrix(id))
                    return QStringLiteral("row %1 of %2 links %3, which is not registered").arg(row).arg(matrix->getId()).arg(id);
                if (!reached.insert(id).second)
                    return QStringLiteral("%1 is linked twice").arg(id);
                const ZIVMatrixPtr linked = doc.getMatrix(id);
                const qint64 parentRow = linked->isAlternativeMatrix() ? 0 : row;
                if (linked->getParentId() != matrix->getId() || linked->getParentIndex() != parentRow)
                    return QStringLiteral("%1 hangs from row %2 of %3 but names %4, row %5")
                        .arg(id)
                        .arg(row)
                        .arg(matrix->getId())
                        .arg(linked->getParentId())
                        .arg(linked->getParentIndex());
                pending.push_back(id);
            }
        }
    }
    if (qint64(reached.size()) != doc.getNumberOfMatrices())
        return QStringLiteral("%1 of %2 matrices are reached").arg(reached.size()).arg(doc.getNumberOfMatrices());
    return QString();
}

// Empty when every registered matrix has its title, as the views show it,
// the export of all matrices is built, and every matrix climbs its parent ids
// to the main matrix within the number of matrices, as the window's path
// does; otherwise the first fault.
inline QString titleExportClimbFault(ZIVDocument &doc)
{
    const qint64 count = doc.getNumberOfMatrices();
    try {
        for (const ZIVMatrixPtr &matrix : doc.getMatrixList())
            doc.getMatrixTitle(matrix.get());
        ExportText::allMatrices(doc, true, QStringLiteral(","));
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
    for (const ZIVMatrixPtr &matrix : doc.getMatrixList()) {
        qint64 id = matrix->getId();
        for (qint64 steps = 0; id != 0; ++steps) {
            if (steps >= count || !doc.hasMatrix(id))
                return QStringLiteral("%1 does not climb to the main matrix").arg(matrix->getId());
            id = doc.getMatrix(id)->getParentId();
        }
    }
    return QString();
}

// Empty when the document's text reads back without an alert into a document
// that writes the very same text; otherwise what went wrong.
inline QString readBackFault(const ZIVDocument &doc)
{
    const QString written = doc.getXMLData();
    const ReadResult again = readText(written);
    if (!again.answer)
        return QStringLiteral("reading the text back fails");
    if (again.alerts != 0)
        return QStringLiteral("reading the text back shows %1 alerts: %2").arg(again.alerts).arg(again.lastAlert);
    if (again.doc->getXMLData() != written)
        return QStringLiteral("the text read back is written as %1 instead of %2").arg(again.doc->getXMLData(), written);
    return QString();
}

} // namespace XmlFixture
