#include "footertextwindow.h"
#include "windowstack.h"

#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QtTest>

#include <memory>

class TestFooterTextWindow : public QObject
{
    Q_OBJECT

private slots:
    void design();
    void openPlacesFieldAfterLabel_data();
    void openPlacesFieldAfterLabel();
    void buttons_data();
    void buttons();
    void returnPressesCancel();
    void escapeAnswersNothing();
    void longTextKeptWhole();
    void longFooterComesBackUnchanged_data();
    void longFooterComesBackUnchanged();
    void pasteIsCut_data();
    void pasteIsCut();
    void typingStopsAtLimit_data();
    void typingStopsAtLimit();
    void dropIsCut();
};

namespace {

std::unique_ptr<FooterTextWindow> shownSheet(const QString &text)
{
    std::unique_ptr<FooterTextWindow> sheet(BaseWindow::create<FooterTextWindow>(text));
    sheet->show();
    sheet->activateWindow();
    return sheet;
}

// What a line edit takes by default, and the Preferences' footer field with it.
constexpr int StandardLimit = 32767;
constexpr int MB = 1 << 20;

// A text of the given length on one line, with letters that a footer of
// fillerText does not hold.
QString oneLine(qsizetype length)
{
    return QStringLiteral("paste, ").repeated(length / 7 + 1).left(length);
}

QString fillerText(qsizetype length)
{
    return QStringLiteral("Footer ").repeated(length / 7 + 1).left(length);
}

// Pastes the text into the sheet's field as the user does, with the keys.
void pasteWithKeys(FooterTextWindow &sheet, const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(sheet.FooterTextField(), Qt::Key_V, Qt::ControlModifier);
}

} // namespace

void TestFooterTextWindow::design()
{
    FooterTextWindow sheet(QStringLiteral("Acme Corp. confidential"));
    QCOMPARE(sheet.windowTitle(), QStringLiteral("Footer Text"));
    QCOMPARE(sheet.size(), QSize(447, 146));
    QCOMPARE(sheet.minimumSize(), sheet.maximumSize());
    QCOMPARE(WindowStack::kind(&sheet), int(WindowStack::Sheet));
    QCOMPARE(sheet.FooterTextField()->text(), QStringLiteral("Acme Corp. confidential"));
    QCOMPARE(sheet.FooterTextLabel()->text(), QStringLiteral("Footer Text:"));
    QCOMPARE(sheet.ExplanationLabel()->text(),
             QStringLiteral("The footer text will appear on the bottom left side of the page when you print."));
    QCOMPARE(sheet.SaveButton()->text(), QStringLiteral("Save"));
    QCOMPARE(sheet.CancelButton()->text(), QStringLiteral("Cancel"));
    QVERIFY(sheet.CancelButton()->isDefault());
    QVERIFY(!sheet.SaveButton()->isDefault());
    QVERIFY(sheet.CancelButton()->x() > sheet.SaveButton()->x());
    QVERIFY(!sheet.result());
}

// The label shrinks to its text keeping its right edge; the field starts 7
// pixels after it and keeps its own right edge, whatever the label's font.
void TestFooterTextWindow::openPlacesFieldAfterLabel_data()
{
    QTest::addColumn<int>("pointSize");
    QTest::newRow("default font") << 0;
    QTest::newRow("small") << 8;
    QTest::newRow("large") << 16;
}

void TestFooterTextWindow::openPlacesFieldAfterLabel()
{
    QFETCH(int, pointSize);
    FooterTextWindow sheet(QString{});
    if (pointSize > 0) {
        QFont font = sheet.FooterTextLabel()->font();
        font.setPointSize(pointSize);
        sheet.FooterTextLabel()->setFont(font);
    }
    sheet.Event_Open();
    const QLabel *label = sheet.FooterTextLabel();
    const QLineEdit *field = sheet.FooterTextField();
    QCOMPARE(label->x() + label->width(), 98);
    QCOMPARE(field->x(), label->x() + label->width() + 7);
    QCOMPARE(field->x() + field->width(), 427);
    if (pointSize == 0) {
        QCOMPARE(field->x(), 105);
        QCOMPARE(field->width(), 322);
    }
}

void TestFooterTextWindow::buttons_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("Save") << true;
    QTest::newRow("Cancel") << false;
}

// Either button hides the sheet without closing it: the answer and the
// typed text stay readable.
void TestFooterTextWindow::buttons()
{
    QFETCH(bool, save);
    const auto sheet = shownSheet(QStringLiteral("old"));
    sheet->FooterTextField()->clear();
    QTest::keyClicks(sheet->FooterTextField(), QStringLiteral("new text"));
    QTest::mouseClick(save ? sheet->SaveButton() : sheet->CancelButton(), Qt::LeftButton);
    QCOMPARE(sheet->result(), save);
    QVERIFY(!sheet->isVisible());
    QVERIFY(!sheet->hasClosed());
    QCOMPARE(sheet->FooterTextField()->text(), QStringLiteral("new text"));
}

void TestFooterTextWindow::returnPressesCancel()
{
    const auto sheet = shownSheet(QStringLiteral("old"));
    QSignalSpy cancelled(sheet->CancelButton(), &QPushButton::clicked);
    QSignalSpy saved(sheet->SaveButton(), &QPushButton::clicked);
    sheet->FooterTextField()->setFocus();
    QTest::keyClicks(sheet->FooterTextField(), QStringLiteral(" typed"));
    QTest::keyClick(sheet->FooterTextField(), Qt::Key_Return);
    QCOMPARE(cancelled.count(), 1);
    QCOMPARE(saved.count(), 0);
    QVERIFY(!sheet->result());
    QVERIFY(!sheet->isVisible());
}

void TestFooterTextWindow::escapeAnswersNothing()
{
    const auto sheet = shownSheet(QStringLiteral("old"));
    QSignalSpy cancelled(sheet->CancelButton(), &QPushButton::clicked);
    QTest::keyClick(sheet->FooterTextField(), Qt::Key_Escape);
    QTest::keyClick(sheet.get(), Qt::Key_Escape);
    QVERIFY(sheet->isVisible());
    QVERIFY(!sheet->hasClosed());
    QCOMPARE(cancelled.count(), 0);
}

// A footer text longer than a line edit takes by default must come back from
// "Save" whole, not cut at the field's limit.
void TestFooterTextWindow::longTextKeptWhole()
{
    const QString text = QStringLiteral("Footer ").repeated(10000);
    auto sheet = shownSheet(text);
    QCOMPARE(sheet->FooterTextField()->text(), text);
    QTest::keyClick(sheet->FooterTextField(), Qt::Key_End);
    QTest::keyClicks(sheet->FooterTextField(), QStringLiteral("end"));
    QTest::mouseClick(sheet->SaveButton(), Qt::LeftButton);
    QVERIFY(sheet->result());
    QCOMPARE(sheet->FooterTextField()->text(), text + QStringLiteral("end"));
}

void TestFooterTextWindow::longFooterComesBackUnchanged_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("Save") << true;
    QTest::newRow("Cancel") << false;
}

// A footer read from a document, longer than anything the field takes from
// the user, stands in it whole and comes back unchanged when not edited.
void TestFooterTextWindow::longFooterComesBackUnchanged()
{
    QFETCH(bool, save);
    const QString footer = fillerText(40000);
    const auto sheet = shownSheet(footer);
    QLineEdit *field = sheet->FooterTextField();
    QCOMPARE(field->text(), footer);
    QCOMPARE(field->displayText(), footer);
    QTest::keyClick(field, Qt::Key_Home);
    QTest::keyClick(field, Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(field->selectedText(), footer);
    QTest::mouseClick(save ? sheet->SaveButton() : sheet->CancelButton(), Qt::LeftButton);
    QCOMPARE(sheet->result(), save);
    QCOMPARE(field->text(), footer);
    QVERIFY(!field->isModified());
}

void TestFooterTextWindow::pasteIsCut_data()
{
    QTest::addColumn<int>("footerLength");
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<int>("pasteLength");
    QTest::addColumn<int>("pastedKept");
    QTest::newRow("empty field, 1 MB") << 0 << false << MB << StandardLimit;
    QTest::newRow("short footer, 1 MB after it") << 12 << false << MB << StandardLimit - 12;
    QTest::newRow("short footer selected, 1 MB over it") << 12 << true << MB << StandardLimit;
    QTest::newRow("full field, 1 MB") << StandardLimit << false << MB << 0;
    QTest::newRow("full field selected, 1 MB") << StandardLimit << true << MB << StandardLimit;
    QTest::newRow("paste that fits") << 12 << false << 300 << 300;
    QTest::newRow("paste that just fits") << 12 << false << StandardLimit - 12 << StandardLimit - 12;
    QTest::newRow("long footer, 1 MB after it") << 40000 << false << MB << StandardLimit;
    QTest::newRow("long footer selected, 1 MB over it") << 40000 << true << MB << 40000 + StandardLimit;
    QTest::newRow("empty field, 50 MB") << 0 << false << 50 * MB << StandardLimit;
}

// A one-line paste is cut as any line edit of the program cuts it, before
// the field lays it out: the field takes what fits its limit and drops the
// rest; a footer longer than the limit keeps room for that much more. Undo
// gives the footer back whole.
void TestFooterTextWindow::pasteIsCut()
{
    QFETCH(int, footerLength);
    QFETCH(bool, selectAll);
    QFETCH(int, pasteLength);
    QFETCH(int, pastedKept);
    const QString footer = fillerText(footerLength);
    const auto sheet = shownSheet(footer);
    QLineEdit *field = sheet->FooterTextField();
    if (pasteLength > MB) {
        // A field that lays out the whole of a huge paste takes half a
        // minute and gigabytes: find that out with a smaller one first.
        const auto probe = shownSheet(QString());
        pasteWithKeys(*probe, oneLine(MB));
        QCOMPARE(probe->FooterTextField()->text().size(), StandardLimit);
    }
    field->setFocus();
    if (selectAll)
        field->selectAll();
    else
        field->end(false);
    const QString paste = oneLine(pasteLength);
    pasteWithKeys(*sheet, paste);
    const QString expected = (selectAll ? QString() : footer) + paste.left(pastedKept);
    QCOMPARE(field->text().size(), expected.size());
    QCOMPARE(field->text(), expected);
    QCOMPARE(field->cursorPosition(), expected.size());

    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(field->text(), footer);
    QTest::mouseClick(sheet->SaveButton(), Qt::LeftButton);
    QVERIFY(sheet->result());
    QCOMPARE(field->text(), footer);
}

void TestFooterTextWindow::typingStopsAtLimit_data()
{
    QTest::addColumn<int>("footerLength");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("full field") << StandardLimit << "abc" << "";
    QTest::newRow("room for one") << StandardLimit - 1 << "abc" << "a";
    QTest::newRow("long footer") << 40000 << "abc" << "abc";
}

// Typing at the end of the field stops where a paste is cut.
void TestFooterTextWindow::typingStopsAtLimit()
{
    QFETCH(int, footerLength);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    const QString footer = fillerText(footerLength);
    const auto sheet = shownSheet(footer);
    QLineEdit *field = sheet->FooterTextField();
    field->setFocus();
    field->end(false);
    QTest::keyClicks(field, typed);
    QTest::mouseClick(sheet->SaveButton(), Qt::LeftButton);
    QCOMPARE(field->text().mid(footerLength), kept);
    QCOMPARE(field->text().left(footerLength), footer);
}

// Text dropped from another program is cut as a paste is.
void TestFooterTextWindow::dropIsCut()
{
    const auto sheet = shownSheet(QString());
    QLineEdit *field = sheet->FooterTextField();
    const QString dragged = oneLine(MB);
    QMimeData data;
    data.setText(dragged);
    const QPointF middle = QRectF(field->rect()).center();
    QDragEnterEvent enter(middle.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(field, &enter);
    QDropEvent drop(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(field, &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(field->text().size(), StandardLimit);
    QCOMPARE(field->text(), dragged.left(StandardLimit));
}

QTEST_MAIN(TestFooterTextWindow)
#include "tst_footertextwindow.moc"
