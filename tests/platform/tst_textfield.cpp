#include "pasteways.h"
#include "textfield.h"

#include <QScopeGuard>
#include <QtTest>

using PasteWays::Data;
using PasteWays::Way;

namespace {

const QString Kept = QStringLiteral("Keep");

} // namespace

// Every way text reaches the program's text field, with data of every kind:
// the field inserts the text there is and nothing else, and the program runs on.
class TestTextField : public QObject
{
    Q_OBJECT

private slots:
    void insertsOnlyText_data();
    void insertsOnlyText();
};

void TestTextField::insertsOnlyText_data()
{
    QTest::addColumn<Way>("way");
    QTest::addColumn<Data>("data");
    QTest::addColumn<bool>("styled");

    for (const auto &[wayName, way] : PasteWays::fieldWays()) {
        for (const bool styled : {false, true}) {
            for (const auto &[dataName, data] : PasteWays::allData())
                QTest::addRow("%s, %s, %s", wayName, styled ? "styled" : "plain", dataName) << way << data << styled;
        }
    }
}

void TestTextField::insertsOnlyText()
{
    QFETCH(Way, way);
    QFETCH(Data, data);
    QFETCH(bool, styled);

    TextField field;
    field.setAcceptRichText(styled);
    field.setPlainText(Kept);
    field.resize(300, 120);
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    field.setFocus();
    field.moveCursor(QTextCursor::End);

    const auto restore = qScopeGuard(&PasteWays::emptyClipboard);
    if (!PasteWays::bringIn(&field, way, data))
        QSKIP("This platform has no selection to paste with a middle click.");

    const bool pasted = PasteWays::bringsText(data);
    QCOMPARE(field.toPlainText(), pasted ? Kept + PasteWays::Pasted : Kept);
    // A plain field takes the plain text of marked-up data, a styled one
    // its styles too.
    QTextCursor last(field.document());
    last.movePosition(QTextCursor::End);
    QCOMPARE(last.charFormat().fontWeight() == QFont::Bold, styled && data == Data::Html);
}

QTEST_MAIN(TestTextField)
#include "tst_textfield.moc"
