#pragma once

#include "modelfixture.h"
#include "scripteddialogs.h"
#include "testfiles.h"
#include "zivdocument.h"

#include <QFile>
#include <QString>

#include <memory>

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

} // namespace XmlFixture
