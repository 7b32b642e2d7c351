#include "app.h"
#include "appmenu.h"
#include "childprocess.h"
#include "programstate.h"
#include "qsmiscui.h"
#include "shownlabels.h"
#include "zivdocument.h"
#include "zivwindow.h"

#include <QAbstractButton>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <sys/stat.h>

namespace {

// Makes this executable run as the program saving its document over itself
// through Save As, not as the test: the argument that follows is the
// document.
constexpr char ChildSwitch[] = "--save-as-over";

// The child's own statuses for a run that went wrong.
constexpr int RunEndedEarly = 3;
constexpr int StateNotReached = 4;
constexpr int NotShown = 5;

// Generous bounds for a loaded machine: they only tell a child that gets
// through from one that hangs.
constexpr int StateMs = 30000;
constexpr int EndMs = 60000;

// What the child writes of the question it was asked, in its home folder.
const QString AskedFile = QStringLiteral("asked");


// Runs the step once the program is in the state.
void whenReady(std::function<bool()> ready, std::function<void()> step)
{
    ProgramState::whenReady(std::move(ready), std::move(step), StateMs, StateNotReached);
}

ZIVWindow *shownDocument()
{
    auto *window = qobject_cast<ZIVWindow *>(QSMisc::getTopDocumentWindow());
    return window && window->isVisible() ? window : nullptr;
}

template<typename Dialog>
Dialog *shownModal()
{
    auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

// Writes down the question: the name the chooser proposed, then for each
// label of the box that shows text whether it shows it as plain text and
// lays out no picture, then its text; its buttons last.
bool writeAsked(const QString &proposed, const QMessageBox &box)
{
    QFile asked(QDir::home().filePath(AskedFile));
    if (!asked.open(QIODevice::WriteOnly))
        return false;
    QStringList lines{proposed};
    for (const QLabel *label : box.findChildren<QLabel *>()) {
        if (label->text().isEmpty())
            continue;
        lines << (label->textFormat() == Qt::PlainText && !ShownLabels::showsPicture(*label) ? QStringLiteral("plain")
                                                                               : QStringLiteral("markup"));
        lines << label->text();
    }
    QStringList captions;
    for (const QAbstractButton *button : box.buttons())
        captions << button->text();
    captions.sort();
    lines << captions.join(QLatin1Char(','));
    return asked.write(lines.join(QLatin1Char('\n')).toUtf8()) > 0 && asked.flush();
}

// The child: starts as the program does on the document, changes it, chooses
// Save As, takes the name the chooser proposes with Return, writes down the
// question whether to replace the file and answers "Replace", then quits
// once the document is saved.
int runChild(int argc, char **argv)
{
    App app(argc, argv);
    const QString document = QCoreApplication::arguments().value(2);
    whenReady([] { return shownDocument() && ProgramState::inMainLoop(); }, [] {
        shownDocument()->setDirtyState(true);
        whenReady(shownModal<QFileDialog>, [] {
            auto *field = shownModal<QFileDialog>()->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (!field)
                std::exit(NotShown);
            const QString proposed = field->text();
            whenReady(shownModal<QMessageBox>, [proposed] {
                QMessageBox *box = shownModal<QMessageBox>();
                if (!writeAsked(proposed, *box))
                    std::exit(NotShown);
                for (QAbstractButton *button : box->buttons()) {
                    if (button->text() == QLatin1String("Replace"))
                        button->click();
                }
            });
            QTest::keyClick(field, Qt::Key_Return);
        });
        AppMenu::instance().dispatch(QStringLiteral("FileSaveAs"));
        whenReady([] { return ProgramState::inMainLoop() && shownDocument() && !shownDocument()->isWindowModified(); },
                  [] { AppMenu::instance().dispatch(QStringLiteral("FileQuit")); });
    });
    return app.run({document}) == 0 ? 0 : RunEndedEarly;
}

} // namespace

// Names of files and folders that the program's choosers show, as any
// download may carry them: a name that looks like markup shows as it is,
// never read as markup, and so reads no file that such markup names.
class TestChooserNames : public QObject
{
    Q_OBJECT

private slots:
    void saveAsOverMarkupName_data();
    void saveAsOverMarkupName();
};

void TestChooserNames::saveAsOverMarkupName_data()
{
    QTest::addColumn<QString>("picture");

    // A named pipe no one writes to, made in the test's folder (%1).
    QTest::newRow("a named pipe") << "%1/pipe";
    QTest::newRow("the zero device") << "/dev/zero";
}

// A document named "<img src=&#47;dev&#47;zero>.brvd", say, in the folder
// the chooser starts in, saved over itself with Save As: the question
// whether to replace it shows the name as it is, and the document is saved.
void TestChooserNames::saveAsOverMarkupName()
{
    QFETCH(QString, picture);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString pipe = folder.filePath(QStringLiteral("pipe"));
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    picture.replace(QStringLiteral("%1"), folder.path());
    // "&#47;" stands for '/' in markup, which a file name cannot hold.
    const QString name =
        QStringLiteral("<img src=%1>.brvd").arg(QString(picture).replace(QLatin1Char('/'), QStringLiteral("&#47;")));

    const QString settings = folder.filePath(QStringLiteral("settings"));
    QVERIFY(QDir().mkdir(settings));
    const std::optional<QProcessEnvironment> environment = ChildProcess::privateEnvironment(settings);
    QVERIFY(environment);
    // With no documents folder, the chooser starts in the home folder.
    const QDir home(environment->value(QStringLiteral("HOME")));
    const QString document = home.filePath(name);
    QVERIFY(QFile::copy(QStringLiteral(BRV_TEST_DATA_DIR "/smalldocument.brvd"), document));
    QVERIFY(QFile::setPermissions(document, QFile::ReadOwner | QFile::WriteOwner));

    QProcess child;
    QCOMPARE(ChildProcess::runSelfBounded(child, {QString::fromLatin1(ChildSwitch), document}, *environment, EndMs),
             ChildProcess::exitedWith(0));

    QFile asked(home.filePath(AskedFile));
    QVERIFY(asked.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(asked.readAll()).split(QLatin1Char('\n'));
    const QStringList expected{name,
                               QStringLiteral("plain"),
                               name + QStringLiteral(" already exists."),
                               QStringLiteral("plain"),
                               QStringLiteral("Do you want to replace it?"),
                               QStringLiteral("Cancel,Replace")};
    QCOMPARE(lines, expected);
    // Saved over (the child quits only once it is), with what it held.
    const ZIVDocument saved(document);
    QVERIFY(saved.loadSucceeded());
    QCOMPARE(saved.goal, QStringLiteral("Choose a car"));
}

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], ChildSwitch) == 0)
        return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    TestChooserNames test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_choosernames.moc"
