#include "qsdialogs.h"
#include "widgetdialogs.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

namespace {

// Runs the action on the message box once it is up, so no test waits on it.
void whenBoxShows(std::function<void(QMessageBox *)> action)
{
    QTimer::singleShot(0, [action] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        action(box);
    });
}

QPushButton *buttonCaptioned(QMessageBox *box, const QString &caption)
{
    for (QAbstractButton *button : box->buttons()) {
        if (button->text() == caption)
            return qobject_cast<QPushButton *>(button);
    }
    return nullptr;
}

} // namespace

class TestWidgetDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void choiceAnswers_data();
    void choiceAnswers();
    void choiceLooks();
    void errorAlert();
    void defaultSuffix_data();
    void defaultSuffix();
    void saveChooserFilters();
    void saveChooserCancel();

private:
    WidgetDialogs m_dialogs;
    DialogProvider *m_previous = nullptr;
};

void TestWidgetDialogs::init()
{
    m_previous = QSDialogs::installProvider(&m_dialogs);
}

void TestWidgetDialogs::cleanup()
{
    QSDialogs::installProvider(m_previous);
}

void TestWidgetDialogs::choiceAnswers_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("answer");

    QTest::newRow("escape") << "escape" << false;
    QTest::newRow("closing the box") << "close" << false;
    QTest::newRow("return presses the default") << "return" << false;
    QTest::newRow("cancel") << "cancel" << false;
    QTest::newRow("action") << "action" << true;
}

void TestWidgetDialogs::choiceAnswers()
{
    QFETCH(QString, how);
    QFETCH(bool, answer);
    whenBoxShows([how](QMessageBox *box) {
        if (how == QLatin1String("escape"))
            QTest::keyClick(box, Qt::Key_Escape);
        else if (how == QLatin1String("close"))
            box->close();
        else if (how == QLatin1String("return"))
            QTest::keyClick(box, Qt::Key_Return);
        else if (how == QLatin1String("cancel"))
            buttonCaptioned(box, QStringLiteral("Cancel"))->click();
        else
            buttonCaptioned(box, QStringLiteral("Delete"))->click();
    });
    QCOMPARE(QSDialogs::showChoice(QStringLiteral("Are you sure you want to delete the row?"),
                                   QStringLiteral("This row will be deleted for all the alternative matrices."),
                                   QStringLiteral("Delete")),
             answer);
}

void TestWidgetDialogs::choiceLooks()
{
    QString title;
    QStringList captions;
    QString defaultCaption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString message;
    QString explanation;
    whenBoxShows([&](QMessageBox *box) {
        title = box->windowTitle();
        for (QAbstractButton *button : box->buttons())
            captions.append(button->text());
        defaultCaption = box->defaultButton() ? box->defaultButton()->text() : QString();
        icon = box->icon();
        message = box->text();
        explanation = box->informativeText();
        box->reject();
    });
    QSDialogs::showChoice(QStringLiteral("Question"), QStringLiteral("Why"), QStringLiteral("Create"));
    QCOMPARE(title, QStringLiteral("Error"));
    captions.sort();
    QCOMPARE(captions, (QStringList{QStringLiteral("Cancel"), QStringLiteral("Create")}));
    QCOMPARE(defaultCaption, QStringLiteral("Cancel"));
    QCOMPARE(icon, QMessageBox::Warning);
    QCOMPARE(message, QStringLiteral("Question"));
    QCOMPARE(explanation, QStringLiteral("Why"));
}

void TestWidgetDialogs::errorAlert()
{
    QStringList captions;
    QString title;
    whenBoxShows([&](QMessageBox *box) {
        title = box->windowTitle();
        for (QAbstractButton *button : box->buttons())
            captions.append(button->text());
        QTest::keyClick(box, Qt::Key_Escape);
    });
    QSDialogs::showError(QStringLiteral("Unable to save the file."), QString());
    QCOMPARE(title, QStringLiteral("Error"));
    QCOMPARE(captions, QStringList{QStringLiteral("OK")});
}

void TestWidgetDialogs::defaultSuffix_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("CSV") << "CSV (*.csv)" << "csv";
    QTest::newRow("first of several") << "Tabbed Text (*.tab *.txt)" << "tab";
    QTest::newRow("pattern alone") << "*.brvd" << "brvd";
    QTest::newRow("every file") << "All files (*)" << "";
    QTest::newRow("empty") << "" << "";
}

void TestWidgetDialogs::defaultSuffix()
{
    QFETCH(QString, filter);
    QFETCH(QString, suffix);
    QCOMPARE(WidgetDialogs::defaultSuffix(filter), suffix);
}

// The chooser lists only the export's files, and a name typed without an
// extension gets the filter's.
void TestWidgetDialogs::saveChooserFilters()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QStringList filters;
    QString suffix;
    QTimer::singleShot(0, [&] {
        auto *chooser = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(chooser);
        filters = chooser->nameFilters();
        suffix = chooser->defaultSuffix();
        chooser->selectFile(folder.filePath(QStringLiteral("figures")));
        QMetaObject::invokeMethod(chooser, "accept");
    });
    const std::optional<QString> chosen = QSDialogs::saveAsDialogSheet(
        nullptr, folder.filePath(QStringLiteral("untitled.csv")), QStringLiteral("CSV (*.csv)"));
    QCOMPARE(filters, QStringList{QStringLiteral("CSV (*.csv)")});
    QCOMPARE(suffix, QStringLiteral("csv"));
    QCOMPARE(chosen, std::optional<QString>(folder.filePath(QStringLiteral("figures.csv"))));
}

void TestWidgetDialogs::saveChooserCancel()
{
    QTimer::singleShot(0, [] {
        auto *chooser = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(chooser);
        chooser->reject();
    });
    QVERIFY(!QSDialogs::saveAsDialogSheet(nullptr, QStringLiteral("untitled.tab"), QStringLiteral("TAB (*.tab)")));
}

QTEST_MAIN(TestWidgetDialogs)
#include "tst_widgetdialogs.moc"
