/*
 * Tests the window's export and footer text commands on a small fixture decision, comparing the
 * bytes written to temporary files against expected blocks built by the helpers below.
 * ScriptedSheets swaps the modal runner so that each sheet the window shows is driven by a lambda
 * and counted. ErrorCounter swaps the unhandled error handler to count what reaches it.
 * ScriptedDialogs scripts save-as answers and records alerts. Each guard restores what it replaced
 * when it is destroyed, so its scope is exactly the span of scripting. ReadOnlyFolder supplies a
 * place where writing fails.
 */
#include "exportwindow.h"
#include "footertextwindow.h"
#include "modalrunner.h"
#include "scripteddialogs.h"
#include "unhandlederror.h"
#include "windowfixture.h"
#include "windowshell.h"
#include "zivgridlistbox.h"
#include "zivutilitiesexport.h"

#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using SynthesisFixture::Window;

namespace {

// Builds expected export bytes by replacing every comma with the separator, including commas
// inside quoted text, and joining with the export line ending, with no ending after the last line;
// for example "\"X\",\"Y\"" with a tab becomes "\"X\"\t\"Y\"".
QByteArray lines(const QStringList &list, const QString &separator)
{
    QStringList joined;
    // The line is taken by value because QString::replace modifies it in place.
    for (QString line : list)
        joined << line.replace(QLatin1Char(','), separator);
    return joined.join(ZIVUtilities::exportLineEnding()).toUtf8();
}

// Expected export of the matrix titled Main: a title row, a header row that starts with an empty
// cell, one row per compared item, and the consistency ratio.
QByteArray mainBlock(const QString &separator)
{
    return lines({"\"Matrix: Main\"", ",\"X\",\"Y\",\"Priority\"", "\"X\",\"1.000\",\"4.000\",\"0.800\"",
                  "\"Y\",\".250\",\"1.000\",\"0.200\"", "\"Consistency Ratio:\",\"0.000\""},
                 separator);
}

// Expected global priorities block: a title row, a header row, and one row per alternative.
QByteArray globalBlock(const QString &separator)
{
    return lines({"\"Global Priorities\"", "\"Alternatives\",\"Priority\"", "\"A\",\"0.700\"", "\"B\",\"0.300\""},
                 separator);
}

// Runs every sheet the window shows through the action instead of a loop.
struct ScriptedSheets
{
    // install returns the runner it replaced, which is kept so the destructor can put it back; the
    // lambda captures this, so the guard must stay where it was built.
    explicit ScriptedSheets(std::function<void(QWidget *)> action)
        : previous(ModalRunner::install([this, action](QWidget *sheet) {
              // Counted before the action runs, so a failing check inside the action, which
              // returns from the lambda early, still counts the sheet.
              ++shown;
              action(sheet);
          }))
    {
    }
    // Restoring on scope exit matters when guards are nested or follow one another, as in
    // exportCancelled.
    ~ScriptedSheets() { ModalRunner::install(previous); }

    ModalRunner::Runner previous;
    int shown = 0;
};

// Counts what reaches the handling of unhandled errors.
struct ErrorCounter
{
    // The handler replaced here is restored by the destructor; each exception that reaches the
    // handler only raises the count.
    ErrorCounter()
        : previous(UnhandledError::setHandler([this](std::exception_ptr) { ++count; }))
    {
    }
    ~ErrorCounter() { UnhandledError::setHandler(previous); }

    UnhandledError::Handler previous;
    int count = 0;
};

// A folder the program cannot write into: a temporary folder made
// read-only, or, where permissions do not bind (run as root), /proc.
struct ReadOnlyFolder
{
    // Removes write permission and then probes with a file. If the probe can still be created,
    // permissions do not bind, so write access is restored and /proc with /proc/version is used
    // instead. Otherwise write access is granted just long enough to create old.csv, then removed
    // again.
    ReadOnlyFolder()
    {
        QFile::setPermissions(temporary.path(), QFile::ReadOwner | QFile::ExeOwner);
        QFile probe(temporary.filePath(QStringLiteral("probe")));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            // Without write access restored, QTemporaryDir could not delete the folder later.
            QFile::setPermissions(temporary.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            path = QStringLiteral("/proc");
            existing = QStringLiteral("/proc/version");
        } else {
            QFile::setPermissions(temporary.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            existing = temporary.filePath(QStringLiteral("old.csv"));
            TestFiles::writeFile(existing, "old contents\n");
            QFile::setPermissions(temporary.path(), QFile::ReadOwner | QFile::ExeOwner);
            path = temporary.path();
        }
    }
    // The destructor body runs before the member's own destructor, so write access is back in
    // place by the time QTemporaryDir removes the folder and old.csv.
    ~ReadOnlyFolder()
    {
        QFile::setPermissions(temporary.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Declared first so the folder exists before the constructor body changes its permissions.
    QTemporaryDir temporary;
    QString path;
    QString existing;
};

} // namespace

class TestZIVWindowExport : public QObject
{
    Q_OBJECT

private slots:
    void currentDisplay_data();
    void currentDisplay();
    void allMatrices_data();
    void allMatrices();
    void replacesAnExistingFile();
    void unwritableFile_data();
    void unwritableFile();
    void exportCommands_data();
    void exportCommands();
    void exportCancelled();
    void footerText_data();
    void footerText();
    void longFooterSavedUnaltered_data();
    void longFooterSavedUnaltered();
};

void TestZIVWindowExport::currentDisplay_data()
{
    QTest::addColumn<QString>("separator");
    QTest::addColumn<bool>("table");
    QTest::addColumn<bool>("info");
    QTest::addColumn<QByteArray>("expected");
    // For each separator, only the grid without the Info arrangement expects the Main matrix; the
    // other three rows expect the global priorities.
    for (const QString &separator : {QStringLiteral(","), QStringLiteral("\t")}) {
        const char *kind = separator == QLatin1String(",") ? "CSV" : "TAB";
        QTest::addRow("%s, grid", kind) << separator << false << false << mainBlock(separator);
        QTest::addRow("%s, table", kind) << separator << true << false << globalBlock(separator);
        QTest::addRow("%s, grid after Info", kind) << separator << false << true << globalBlock(separator);
        QTest::addRow("%s, table after Info", kind) << separator << true << true << globalBlock(separator);
    }
}

// The current display is the matrix while the comparison grid shows, and the
// global priorities otherwise: also when the Info arrangement hides the grid.
void TestZIVWindowExport::currentDisplay()
{
    QFETCH(QString, separator);
    QFETCH(bool, table);
    QFETCH(bool, info);
    QFETCH(QByteArray, expected);
    QTemporaryDir folder;
    Window window(SynthesisFixture::smallDecision());
    if (table)
        window->showHideGlobalPriorities(false);
    if (info)
        window->configureWindow(ZIVWindow::WindowConfig::Info);
    const QString file = folder.filePath(QStringLiteral("out"));
    // A false third argument exports only the current display; the call returns true when the file
    // was written.
    QVERIFY(window->exportData(file, separator, false));
    QCOMPARE(TestFiles::fileBytes(file), expected);
}

void TestZIVWindowExport::allMatrices_data()
{
    QTest::addColumn<QString>("separator");
    QTest::newRow("CSV") << ",";
    QTest::newRow("TAB") << "\t";
}

void TestZIVWindowExport::allMatrices()
{
    QFETCH(QString, separator);
    QTemporaryDir folder;
    Window window(SynthesisFixture::smallDecision());
    // The name is changed in both the alternatives list and the alternative matrices, so every
    // block of the export shows the same name with a comma and quotes.
    window->getDoc()->alternatives[1] = QStringLiteral("B, \"bis\"");
    window->getDoc()->setRowInAlternativeMatrices(QStringLiteral("B, \"bis\""), 1);
    const QByteArray eol = ZIVUtilities::exportLineEnding().toUtf8();
    // Quotes inside a quoted field are doubled, so B, "bis" becomes "B, ""bis""".
    const QByteArray global = lines({"\"Global Priorities\"", "\"Alternatives\",\"Priority\"", "\"A\",\"0.700\"",
                                     "\"B, \"\"bis\"\"\",\"0.300\""},
                                    separator);
    const QByteArray yAlternatives = lines(
        {"\"Matrix: Main : Y (Alternatives)\"", ",\"A\",\"B, \"\"bis\"\"\",\"Priority\"",
         "\"A\",\"1.000\",\".000\",\"0.500\"", "\"B, \"\"bis\"\"\",\".000\",\"1.000\",\"0.500\"",
         "\"Consistency Ratio:\",\"0.000\""},
        separator);
    const QByteArray xAlternatives = lines(
        {"\"Matrix: Main : X (Alternatives)\"", ",\"A\",\"B, \"\"bis\"\"\",\"Priority\"",
         "\"A\",\"1.000\",\"3.000\",\"0.750\"", "\"B, \"\"bis\"\"\",\".333\",\"1.000\",\"0.250\"",
         "\"Consistency Ratio:\",\"0.000\""},
        separator);
    // The separator inside the quoted name stays a comma in both exports.
    QByteArray expected = global + eol + eol + yAlternatives + eol + eol + xAlternatives + eol + eol
                          + mainBlock(separator) + eol;
    // lines() also turned the comma inside the name into a tab, and this puts it back; for a comma
    // separator nothing needs changing.
    if (separator != QLatin1String(","))
        expected.replace("B\t \"\"bis\"\"", "B, \"\"bis\"\"");

    const QString file = folder.filePath(QStringLiteral("all.csv"));
    // A true third argument exports every block in the order global, Y alternatives, X
    // alternatives, Main, each followed by a blank line.
    QVERIFY(window->exportData(file, separator, true));
    QCOMPARE(TestFiles::fileBytes(file), expected);
}

void TestZIVWindowExport::replacesAnExistingFile()
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("old.csv"));
    // The old file holds 5000 bytes, more than the export, so an exact match shows the file was
    // truncated and not just partly overwritten.
    QVERIFY(TestFiles::writeFile(file, QByteArray(5000, 'x')));
    Window window(SynthesisFixture::smallDecision());
    QVERIFY(window->exportData(file, QStringLiteral(","), false));
    QCOMPARE(TestFiles::fileBytes(file), mainBlock(QStringLiteral(",")));
}

void TestZIVWindowExport::unwritableFile_data()
{
    QTest::addColumn<bool>("existing");
    QTest::newRow("new file") << false;
    QTest::newRow("existing file") << true;
}

// A file that cannot be written is an alert, once; the program carries on
// and an existing file keeps every byte.
void TestZIVWindowExport::unwritableFile()
{
    QFETCH(bool, existing);
    ReadOnlyFolder folder;
    ScriptedDialogs dialogs;
    ErrorCounter errors;
    Window window(SynthesisFixture::smallDecision());
    // Either the file already in the read-only folder, or a new name there.
    const QString file = existing ? folder.existing : QDir(folder.path).filePath(QStringLiteral("new.csv"));
    const QByteArray before = existing ? TestFiles::fileBytes(file) : QByteArray();

    QVERIFY(!window->exportData(file, QStringLiteral(","), true));
    QCOMPARE(dialogs.count(ScriptedDialogs::Kind::Error), 1);
    QCOMPARE(dialogs.last(ScriptedDialogs::Kind::Error).message, QStringLiteral("Unable to save the file."));
    // A count of zero shows that the failure is reported as an alert and does not escape as an
    // exception.
    QCOMPARE(errors.count, 0);
    if (existing)
        QCOMPARE(TestFiles::fileBytes(file), before);
    else
        QVERIFY(!QFile::exists(file));
    // No temporary or partial file matching these patterns may remain beside the target.
    QVERIFY(QDir(folder.path).entryList({QStringLiteral("*.csv.*"), QStringLiteral("new.csv*")}, QDir::Files).isEmpty());

    QTemporaryDir elsewhere;
    // A later export that succeeds raises no second alert, so the failure left nothing pending.
    QVERIFY(window->exportData(elsewhere.filePath(QStringLiteral("ok.csv")), QStringLiteral(","), false));
    QCOMPARE(dialogs.count(ScriptedDialogs::Kind::Error), 1);
}

void TestZIVWindowExport::exportCommands_data()
{
    QTest::addColumn<bool>("tabbed");
    QTest::addColumn<bool>("all");
    QTest::newRow("CSV, current display") << false << false;
    QTest::newRow("CSV, all matrices") << false << true;
    QTest::newRow("Tabbed Text, current display") << true << false;
    QTest::newRow("Tabbed Text, all matrices") << true << true;
}

void TestZIVWindowExport::exportCommands()
{
    QFETCH(bool, tabbed);
    QFETCH(bool, all);
    QTemporaryDir folder;
    Window window(SynthesisFixture::smallDecision());
    const QString file = folder.filePath(QStringLiteral("chosen"));
    ScriptedDialogs dialogs;
    // The save-as dialog answers with this path when it is asked.
    dialogs.queueSaveAs(file);
    QString question;
    bool startsOnCurrent = false;
    // Records the sheet's question and its first radio choice, picks all matrices when the row
    // asks for it, then clicks Export.
    ScriptedSheets sheets([&](QWidget *widget) {
        auto *sheet = qobject_cast<ExportWindow *>(widget);
        QVERIFY(sheet);
        QCOMPARE(sheet->parentWidget(), window.get());
        question = sheet->ExplanationLabel()->text();
        startsOnCurrent = sheet->CurrentDisplayButton()->isChecked();
        if (all)
            sheet->AllMatricesButton()->click();
        sheet->ExportButton()->click();
    });

    // The action returns true whether or not a file was written.
    QVERIFY(tabbed ? window->_ExportTabbedText_Action() : window->_ExportCSV_Action());
    const QString separator = tabbed ? QStringLiteral("\t") : QStringLiteral(",");
    QCOMPARE(sheets.shown, 1);
    QVERIFY(startsOnCurrent);
    QCOMPARE(question, tabbed ? QStringLiteral("What data would you like to export into the Tabbed Text format?")
                              : QStringLiteral("What data would you like to export into the CSV format?"));
    QCOMPARE(dialogs.count(ScriptedDialogs::Kind::SaveAs), 1);
    const ScriptedDialogs::Call chooser = dialogs.last(ScriptedDialogs::Kind::SaveAs);
    // The proposed name takes the extension of the chosen format.
    QCOMPARE(chooser.proposedName, tabbed ? QStringLiteral("untitled.tab") : QStringLiteral("untitled.csv"));
    QCOMPARE(chooser.filter, WindowShell::instance().fileTypeFilter(tabbed ? QStringLiteral("TAB") : QStringLiteral("CSV")));
    QVERIFY(!chooser.filter.isEmpty());
    QCOMPARE(chooser.parent, window.get());
    const QByteArray written = TestFiles::fileBytes(file);
    // Only the first block is checked here, since allMatrices compares the full content.
    if (all)
        QVERIFY(written.startsWith(globalBlock(separator) + ZIVUtilities::exportLineEnding().toUtf8()));
    else
        QCOMPARE(written, mainBlock(separator));
    // Exporting must not mark the document as changed.
    QVERIFY(!window->isWindowModified());
}

void TestZIVWindowExport::exportCancelled()
{
    QTemporaryDir folder;
    Window window(SynthesisFixture::smallDecision());
    ScriptedDialogs dialogs;
    {
        // Cancelling the sheet ends the command before any save-as dialog is shown.
        ScriptedSheets sheets([](QWidget *widget) { qobject_cast<ExportWindow *>(widget)->CancelButton()->click(); });
        QVERIFY(window->_ExportCSV_Action());
        QCOMPARE(sheets.shown, 1);
        QCOMPARE(dialogs.count(ScriptedDialogs::Kind::SaveAs), 0);
    }
    ScriptedSheets sheets([](QWidget *widget) { qobject_cast<ExportWindow *>(widget)->ExportButton()->click(); });
    // A null answer stands for the save-as dialog being dismissed: nothing is written and no alert
    // is shown.
    dialogs.queueSaveAs(std::nullopt);
    QVERIFY(window->_ExportTabbedText_Action());
    QCOMPARE(dialogs.count(ScriptedDialogs::Kind::SaveAs), 1);
    QVERIFY(QDir(folder.path()).isEmpty());
    QCOMPARE(dialogs.count(ScriptedDialogs::Kind::Error), 0);
}

void TestZIVWindowExport::footerText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("footer");
    QTest::addColumn<bool>("changed");
    // "save unaltered" types the text already there, so the document stays unchanged; "cancel"
    // keeps "Acme" whatever was typed.
    QTest::newRow("save") << "Page footer, 2026" << true << "Page footer, 2026" << true;
    QTest::newRow("save emptied") << "" << true << "" << true;
    QTest::newRow("save unaltered") << "Acme" << true << "Acme" << false;
    QTest::newRow("cancel") << "Something else" << false << "Acme" << false;
}

// Saving another footer text marks the document changed, since the text is
// saved with it; cancelling or saving the same text changes nothing.
void TestZIVWindowExport::footerText()
{
    QFETCH(QString, typed);
    QFETCH(bool, save);
    QFETCH(QString, footer);
    QFETCH(bool, changed);
    auto doc = SynthesisFixture::smallDecision();
    // Set before the window is built, so the window starts out unmodified.
    doc->setFooterText(QStringLiteral("Acme"));
    Window window(doc);
    QVERIFY(!window->isWindowModified());
    QString shownText;
    ScriptedSheets sheets([&](QWidget *widget) {
        auto *sheet = qobject_cast<FooterTextWindow *>(widget);
        QVERIFY(sheet);
        shownText = sheet->FooterTextField()->text();
        sheet->FooterTextField()->setText(typed);
        (save ? sheet->SaveButton() : sheet->CancelButton())->click();
    });
    QVERIFY(window->_ModuleFooterText_Action());
    QCOMPARE(sheets.shown, 1);
    QCOMPARE(shownText, QStringLiteral("Acme"));
    QCOMPARE(doc->getFooterText(), footer);
    QCOMPARE(window->isWindowModified(), changed);
}

void TestZIVWindowExport::longFooterSavedUnaltered_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("untouched") << QString();
    QTest::newRow("typed and erased") << QStringLiteral("x\b");
}

// A footer text longer than the sheet's field takes from the user, read from
// a document, goes through the sheet whole: saved unaltered, it leaves the
// document as it was.
void TestZIVWindowExport::longFooterSavedUnaltered()
{
    QFETCH(QString, typed);
    // Repeating the five characters 8000 times gives a 40000-character footer.
    const QString footer = QStringLiteral("Acme ").repeated(8000);
    auto doc = SynthesisFixture::smallDecision();
    doc->setFooterText(footer);
    Window window(doc);
    QString shownText;
    ScriptedSheets sheets([&](QWidget *widget) {
        auto *sheet = qobject_cast<FooterTextWindow *>(widget);
        QVERIFY(sheet);
        QLineEdit *field = sheet->FooterTextField();
        shownText = field->text();
        // Moves the cursor to the end without selecting, so typed keys are added there and do not
        // replace the text.
        field->end(false);
        // "x\b" types a character and erases it, so the field is edited but ends with the same
        // text.
        QTest::keyClicks(field, typed);
        sheet->SaveButton()->click();
    });
    QVERIFY(window->_ModuleFooterText_Action());
    QCOMPARE(sheets.shown, 1);
    // The sheet must show the whole footer, not a cut-down copy.
    QCOMPARE(shownText, footer);
    QCOMPARE(doc->getFooterText(), footer);
    QVERIFY(!window->isWindowModified());
}

QTEST_MAIN(TestZIVWindowExport)
#include "tst_zivwindowexport.moc"
