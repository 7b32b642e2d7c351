#include "../print/printtestsupport.h"
#include "fulldisk.h"
#include "printingshell.h"
#include "scripteddialogs.h"
#include "testfiles.h"
#include "windowshell.h"
#include "zivdocument.h"
#include "zivutilitiesmodel.h"
#include "zivwindow.h"

#include <QFileInfo>
#include <QPointer>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// A decision of that many criteria, all judged, under a goal of that length:
// the two set how long its saved text, its export and its printout are.
std::shared_ptr<ZIVDocument> decision(int criteria, int goalLength)
{
    auto doc = std::make_shared<ZIVDocument>();
    doc->goal = QString(goalLength, QLatin1Char('g'));
    doc->alternatives = {QStringLiteral("Car"), QStringLiteral("Bus")};
    ZIVMatrix &main = *doc->getMatrix(0);
    for (int i = 0; i < criteria; ++i)
        main.addItem(QStringLiteral("Criterion %1").arg(i + 1), doc->getNewID(), QString());
    for (int r = 0; r < criteria; ++r)
        for (int c = r + 1; c < criteria; ++c)
            main.setValue(r, c, 1 + (r + c) % 9);
    doc->addAlternativeMatrix(main, 0)->setValue(0, 1, 3);
    return doc;
}

} // namespace

// Saving, exporting or printing onto a disk with no room, or too little, for
// the new file, or with no room left for another file: the user hears of it
// once, the old file keeps every byte, nothing is left beside it, and a
// document window still counts as changed.
class TestZIVWindowFullDisk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void failedWriteKeepsTheOldFile_data();
    void failedWriteKeepsTheOldFile();

private:
    // Carries out the action onto the file; true when it reports success.
    bool act(const QString &action, const QString &file);

    PrintingShell m_shell;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    QPointer<ZIVWindow> m_window;
    QTemporaryDir m_origin;
};

void TestZIVWindowFullDisk::initTestCase()
{
    ZIVUtilities::initialize();
    QVERIFY(m_origin.isValid());
}

void TestZIVWindowFullDisk::init()
{
    WindowShell::install(&m_shell);
    m_dialogs = std::make_unique<ScriptedDialogs>();
}

void TestZIVWindowFullDisk::cleanup()
{
    if (m_window) {
        m_window->setDirtyState(false);
        m_window->close();
        QTRY_VERIFY(m_window.isNull());
    }
    m_dialogs.reset();
    WindowShell::install(nullptr);
}

bool TestZIVWindowFullDisk::act(const QString &action, const QString &file)
{
    if (action == QLatin1String("save")) {
        m_window->getDoc()->setFile(file);
        return m_window->save();
    }
    if (action == QLatin1String("save as")) {
        m_dialogs->queueSaveAs(file);
        return m_window->saveFileAs();
    }
    if (action == QLatin1String("export CSV"))
        return m_window->exportData(file, QStringLiteral(","), true);
    if (action == QLatin1String("export TAB"))
        return m_window->exportData(file, QStringLiteral("\t"), true);
    const int errors = m_dialogs->count(ScriptedDialogs::Kind::Error);
    auto printer = std::make_unique<QPrinter>();
    PrintTest::setUpPdfPrinter(*printer, file, QSizeF(612, 792));
    m_shell.usePrinter(std::move(printer), true);
    m_window->printWithDialogs();
    return m_dialogs->count(ScriptedDialogs::Kind::Error) == errors;
}

void TestZIVWindowFullDisk::failedWriteKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("criteria");
    QTest::addColumn<int>("goalLength");
    // Whether the new file is to be below the file device's 16 KB buffer,
    // whose bytes reach the disk only when the contents are complete.
    QTest::addColumn<bool>("small");
    // Whether the disk has room for a part of the new file, or none.
    QTest::addColumn<bool>("partRoom");
    // Whether the disk has room for bytes but none for another file, while
    // the old file could still be written where it is.
    QTest::addColumn<bool>("noFileLeft");
    QTest::addColumn<QString>("alert");

    const QString saving = QStringLiteral("Unable to save the file.");
    const QString printing = QStringLiteral("The document could not be printed.");
    for (const QString action : {"save", "save as"}) {
        for (const bool partRoom : {false, true}) {
            const char *room = partRoom ? "room for a part" : "no room";
            QTest::addRow("%s, under 16 KB, %s", qPrintable(action), room)
                << action << 20 << 5000 << true << partRoom << false << saving;
            QTest::addRow("%s, over 16 KB, %s", qPrintable(action), room)
                << action << 40 << 30000 << false << partRoom << false << saving;
        }
        QTest::addRow("%s, under 16 KB, no room for a file", qPrintable(action))
            << action << 20 << 5000 << true << false << true << saving;
        QTest::addRow("%s, over 16 KB, no room for a file", qPrintable(action))
            << action << 40 << 30000 << false << false << true << saving;
    }
    for (const QString action : {"export CSV", "export TAB"}) {
        for (const bool partRoom : {false, true}) {
            const char *room = partRoom ? "room for a part" : "no room";
            QTest::addRow("%s, under 16 KB, %s", qPrintable(action), room)
                << action << 30 << 0 << true << partRoom << false << saving;
            QTest::addRow("%s, over 16 KB, %s", qPrintable(action), room)
                << action << 70 << 0 << false << partRoom << false << saving;
        }
    }
    QTest::newRow("export CSV, no room for a file") << "export CSV" << 30 << 0 << true << false << true << saving;
    // How long a printout is depends on the fonts it embeds: it is measured,
    // not chosen.
    QTest::newRow("print to a file, no room") << "print" << 3 << 0 << false << false << false << printing;
    QTest::newRow("print to a file, room for a part") << "print" << 3 << 0 << false << true << false << printing;
    QTest::newRow("print to a file, no room for a file") << "print" << 3 << 0 << false << false << true << printing;
}

void TestZIVWindowFullDisk::failedWriteKeepsTheOldFile()
{
    QFETCH(QString, action);
    QFETCH(int, criteria);
    QFETCH(int, goalLength);
    QFETCH(bool, small);
    QFETCH(bool, partRoom);
    QFETCH(bool, noFileLeft);
    QFETCH(QString, alert);

    const QString origin = m_origin.filePath(QStringLiteral("origin.brvd"));
    const auto doc = decision(criteria, goalLength);
    doc->setFile(origin);
    m_window = BaseWindow::create<ZIVWindow>(doc);
    QVERIFY(m_window);
    m_window->show();

    // Written once where there is room, the new file's length.
    const QString measured = m_origin.filePath(QStringLiteral("measured"));
    QVERIFY(act(action, measured));
    const qint64 size = QFileInfo(measured).size();
    if (action != QLatin1String("print"))
        QCOMPARE(size < 16 * 1024, small);
    QVERIFY(size > 8192);
    m_window->getDoc()->setFile(origin);
    m_window->setDocumentTitle(QStringLiteral("origin"));
    m_window->setDirtyState(true);
    m_dialogs.reset();
    m_dialogs = std::make_unique<ScriptedDialogs>();

    FullDisk disk(noFileLeft ? FullDisk::FileSystem::FewFiles : FullDisk::FileSystem::Allocating);
    QVERIFY(disk.isValid());
    if (noFileLeft && !disk.isRealFileSystem())
        QSKIP("only a file system of its own can run out of room for files");
    const QString file = disk.filePath(QStringLiteral("plan.out"));
    const QByteArray old = QByteArray("the earlier file, which must survive\n").repeated(100);
    QVERIFY(TestFiles::writeFile(file, old));
    QVERIFY(noFileLeft ? disk.useUpFiles() : disk.fill(partRoom ? size / 2 : 0));
    const bool succeeded = act(action, file);
    disk.empty();

    QVERIFY(!succeeded);
    QCOMPARE(m_dialogs->count(ScriptedDialogs::Kind::Error), 1);
    QCOMPARE(m_dialogs->last(ScriptedDialogs::Kind::Error).message, alert);
    QCOMPARE(TestFiles::fileBytes(file), old);
    QCOMPARE(disk.entries(), QStringList{QStringLiteral("plan.out")});
    QVERIFY(m_window->isWindowModified());
    QCOMPARE(m_window->getDoc()->getFolderItem(), action == QLatin1String("save") ? file : origin);
    QCOMPARE(m_window->documentTitle(), QStringLiteral("origin"));

    // With room again the same action succeeds, and a save marks the window
    // unchanged.
    QVERIFY(act(action, file));
    QCOMPARE(m_dialogs->count(ScriptedDialogs::Kind::Error), 1);
    if (action == QLatin1String("print"))
        QVERIFY(TestFiles::fileBytes(file).startsWith("%PDF"));
    else
        QCOMPARE(TestFiles::fileBytes(file), TestFiles::fileBytes(measured));
    QCOMPARE(m_window->isWindowModified(), !action.startsWith(QLatin1String("save")));
}

QTEST_MAIN(TestZIVWindowFullDisk)
#include "tst_zivwindowfulldisk.moc"
