#include "footertextwindow.h"
#include "windowstack.h"

#include <QLabel>
#include <QLineEdit>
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
};

namespace {

std::unique_ptr<FooterTextWindow> shownSheet(const QString &text)
{
    std::unique_ptr<FooterTextWindow> sheet(BaseWindow::create<FooterTextWindow>(text));
    sheet->show();
    sheet->activateWindow();
    return sheet;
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

QTEST_MAIN(TestFooterTextWindow)
#include "tst_footertextwindow.moc"
