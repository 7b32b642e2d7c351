/*
 * Tests the widget dialog provider that QSDialogs routes to: message boxes for choices and errors,
 * the suffix and start-folder helpers, and Qt's own file choosers as the provider prepares them.
 * Most dialogs here are modal and block their caller, so each test schedules its actions before
 * the call that opens the dialog. whenBoxShows acts once on the next event-loop turn. whenFound
 * polls every 10 ms from whatever loop is running, so it can reach a box opened inside another
 * dialog's loop. init installs the provider before each test and cleanup restores the previous
 * one. Several tests use names that are image markup and check that boxes, questions and tooltips
 * show them literally, without laying out the tall picture.
 */
#include "qsdialogs.h"
#include "scripteddialogs.h"
#include "shownlabels.h"
#include "widgetdialogs.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QToolTip>
#include <QtTest>

#include <algorithm>

namespace {

// Runs the action on the message box once it is up, so no test waits on it.
void whenBoxShows(std::function<void(QMessageBox *)> action)
{
    // A zero-delay timer fires on the first event-loop turn, which by then is the modal box's own
    // loop, so the box is already the active modal widget; a failed QVERIFY only leaves the
    // lambda.
    QTimer::singleShot(0, [action] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        action(box);
    });
}

QPushButton *buttonCaptioned(QMessageBox *box, const QString &caption)
{
    // Matches the shown caption exactly and returns null when no button has it, so callers that
    // click the result assume the caption exists.
    for (QAbstractButton *button : box->buttons()) {
        if (button->text() == caption)
            return qobject_cast<QPushButton *>(button);
    }
    return nullptr;
}

// Runs the step on the widget the finder finds, once there is one, checking
// at every turn of whichever event loop runs, nested ones included. The
// checking belongs to the owner and ends with it.
void whenFound(QObject *owner, std::function<QWidget *()> find, std::function<void(QWidget *)> step)
{
    // Parented to owner, so the poll and any step still waiting are destroyed with the owner, even
    // if the widget never appears.
    auto *poll = new QTimer(owner);
    poll->setInterval(10);
    // The timer is stopped and scheduled for deletion before the step runs, so a step that opens a
    // nested event loop cannot make this poll fire a second time.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, find, step] {
        if (QWidget *found = find()) {
            poll->stop();
            poll->deleteLater();
            step(found);
        }
    });
    poll->start();
}

template<typename Dialog>
QWidget *shownModal()
{
    auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
    // A dialog of the right type that is no longer visible counts as not shown, so the poll keeps
    // waiting.
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

QWidget *shownMenu()
{
    // Null unless the active popup is a QMenu.
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

// A picture 2000 pixels tall in the folder, and a name that is markup
// showing it: "&#47;" stands for '/' in markup, which a name cannot hold.
QString pictureMarkup(const QTemporaryDir &folder, QImage &picture)
{
    // The picture is 8 by 2000 pixels, far taller than any line of text, so a label that laid it
    // out would give itself away by its height.
    picture = QImage(8, 2000, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString path = folder.filePath(QStringLiteral("tall.png"));
    // An empty result tells the caller the picture could not be saved; callers check for it before
    // using the name.
    if (!picture.save(path))
        return QString();
    // For a path such as /tmp/x/tall.png the name becomes <img src=&#47;tmp&#47;x&#47;tall.png>,
    // one path component that still reads as markup naming the file.
    return QStringLiteral("<img src=%1>").arg(QString(path).replace(QLatin1Char('/'), QStringLiteral("&#47;")));
}

// What a box showed: its text, whether every label that shows text shows it
// as plain text, and the height the tallest of them asks for.
struct ShownBox
{
    QString text;
    // Starts true and can only turn false, so a single label in another text format is enough to
    // clear it.
    bool plain = true;
    int tallest = 0;
};

ShownBox shownBy(const QMessageBox &box)
{
    // Brace initialisation sets text only; plain and tallest keep their defaults.
    ShownBox shown{box.text()};
    for (const QLabel *label : box.findChildren<QLabel *>()) {
        // Labels without text are skipped, so their format and height count for nothing.
        if (label->text().isEmpty())
            continue;
        shown.plain = shown.plain && label->textFormat() == Qt::PlainText;
        shown.tallest = std::max(shown.tallest, label->sizeHint().height());
    }
    return shown;
}

// The list item that shows the name, once the list shows it.
QModelIndex itemNamed(const QListView &list, const QString &name)
{
    const QAbstractItemModel *model = list.model();
    // Only the top-level rows under the list's root are searched. An invalid index means the name
    // is not listed yet, and callers retry with QTRY_VERIFY.
    for (int row = 0; row < model->rowCount(list.rootIndex()); ++row) {
        const QModelIndex item = model->index(row, 0, list.rootIndex());
        if (item.data().toString() == name)
            return item;
    }
    return QModelIndex();
}

// Scripted questions over the real save chooser: the chooser is Qt's, and
// the program's questions it asks are answered from the script.
class ScriptedQuestions : public ScriptedDialogs
{
public:
    // Only the save chooser is overridden, and it opens a real WidgetDialogs chooser. The replace
    // test expects the chooser's own question to be recorded by this object and answered from its
    // queue.
    std::optional<QString> saveAsDialogSheet(QWidget *parent, const QString &proposedName,
                                             const QString &filter) override
    {
        return m_choosers.saveAsDialogSheet(parent, proposedName, filter);
    }

private:
    WidgetDialogs m_choosers;
};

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
    void alertTextsShowAsTheyAre_data();
    void alertTextsShowAsTheyAre();
    void defaultSuffix_data();
    void defaultSuffix();
    void saveChooserFilters();
    void saveChooserCancel();
    void startFolder_data();
    void startFolder();
    void choosersStartInTheStartFolder_data();
    void choosersStartInTheStartFolder();
    void replaceQuestion_data();
    void replaceQuestion();
    void chooserQuestionsShowNamesAsTheyAre_data();
    void chooserQuestionsShowNamesAsTheyAre();
    void sideListTooltipShowsPathAsItIs();

private:
    WidgetDialogs m_dialogs;
    // The provider that was in place before init, put back by cleanup so that each test leaves the
    // global provider as it found it.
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

    // Only the action button answers true. Escape, closing the box, Return on the default button
    // and Cancel all answer false.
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
    // how is captured by value because the lambda runs later, from inside showChoice's modal loop.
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
    // Capturing by reference works here because showChoice does not return until this lambda has
    // rejected the box, and the locals are read only after that.
    whenBoxShows([&](QMessageBox *box) {
        title = box->windowTitle();
        for (QAbstractButton *button : box->buttons())
            captions.append(button->text());
        defaultCaption = box->defaultButton() ? box->defaultButton()->text() : QString();
        icon = box->icon();
        message = box->text();
        explanation = box->informativeText();
        // Rejecting closes the box, which lets showChoice return.
        box->reject();
    });
    QSDialogs::showChoice(QStringLiteral("Question"), QStringLiteral("Why"), QStringLiteral("Create"));
    QCOMPARE(title, QStringLiteral("Error"));
    // Sorted so the check does not depend on the order in which the box lays out its buttons.
    captions.sort();
    QCOMPARE(captions, (QStringList{QStringLiteral("Cancel"), QStringLiteral("Create")}));
    // Cancel is the default button, which is why Return answers false in choiceAnswers.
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
    // An empty explanation: the box must still come up with the Error title and a single OK
    // button.
    QSDialogs::showError(QStringLiteral("Unable to save the file."), QString());
    QCOMPARE(title, QStringLiteral("Error"));
    QCOMPARE(captions, QStringList{QStringLiteral("OK")});
}

void TestWidgetDialogs::alertTextsShowAsTheyAre_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("explanation");

    // The picture is in the test's folder, %1.
    const QString picture = QStringLiteral("Unable to open \"<img src=\"%1/tall.png\">\".");
    const QString plain = QStringLiteral("Unable to save the file.");
    QTest::newRow("a picture named in the message") << picture << QString();
    QTest::newRow("a picture named in the explanation") << plain << picture;
    QTest::newRow("pictures named in both") << picture << picture;
    QTest::newRow("plain words") << plain << QStringLiteral("The disk is full.");
}

// An alert's texts carry file names and error texts as they came: the box
// shows them as they are, and lays out no picture that markup in them names.
void TestWidgetDialogs::alertTextsShowAsTheyAre()
{
    QFETCH(QString, message);
    QFETCH(QString, explanation);

    // The picture really exists on disk, so a label that rendered the markup would grow its size
    // hint to 2000 pixels.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QImage tall(8, 2000, QImage::Format_RGB32);
    tall.fill(Qt::red);
    QVERIFY(tall.save(folder.filePath(QStringLiteral("tall.png"))));
    message.replace(QStringLiteral("%1"), folder.path());
    explanation.replace(QStringLiteral("%1"), folder.path());

    QMessageBox box;
    // prepareAlert fills in the box without showing it, so no timer is needed to inspect it.
    WidgetDialogs::prepareAlert(box, message, explanation);
    QCOMPARE(box.text(), message);
    QCOMPARE(box.informativeText(), explanation);
    const QList<QLabel *> labels = box.findChildren<QLabel *>();
    for (const QString &text : {message, explanation}) {
        // An empty explanation has no label to look for.
        if (text.isEmpty())
            continue;
        // Finding a label whose text equals the input exactly proves the text reached it
        // unchanged, with no escaping added.
        const auto shown = std::find_if(labels.cbegin(), labels.cend(),
                                        [&text](const QLabel *label) { return label->text() == text; });
        QVERIFY2(shown != labels.cend(), qPrintable(text));
        // A line or a few of text, never the picture's height.
        QVERIFY2((*shown)->sizeHint().height() < tall.height(), qPrintable(text));
    }
}

void TestWidgetDialogs::defaultSuffix_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("suffix");
    // The suffix is the extension of the first pattern: "*.tab *.txt" gives tab. A bare * or an
    // empty filter gives no suffix.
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
    // Runs inside the chooser's modal loop, reads the filters and suffix it was given, then
    // accepts a name typed without an extension.
    QTimer::singleShot(0, [&] {
        auto *chooser = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(chooser);
        filters = chooser->nameFilters();
        suffix = chooser->defaultSuffix();
        // No extension is given here; the chooser's default suffix turns figures into figures.csv
        // on accept.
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
    // Cancelling gives an empty optional, not an empty string.
    QVERIFY(!QSDialogs::saveAsDialogSheet(nullptr, QStringLiteral("untitled.tab"), QStringLiteral("TAB (*.tab)")));
}

// The documents folder as the system names it: a folder, nothing there, a
// file in its place, or no name at all.
void TestWidgetDialogs::startFolder_data()
{
    QTest::addColumn<QString>("documents");
    QTest::addColumn<bool>("fromDocuments");
    QTest::newRow("documents folder") << "folder" << true;
    QTest::newRow("no documents folder") << "missing" << false;
    QTest::newRow("documents is a file") << "file" << false;
    QTest::newRow("documents unknown") << "unknown" << false;
}

void TestWidgetDialogs::startFolder()
{
    QFETCH(QString, documents);
    QFETCH(bool, fromDocuments);
    // A fresh temporary home for each case: Documents is created as a folder, left absent, created
    // as an empty file, or has its path cleared. Only a real folder is chosen; otherwise home is.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QString documentsPath = home.filePath(QStringLiteral("Documents"));
    if (documents == QLatin1String("folder")) {
        QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Documents")));
    } else if (documents == QLatin1String("file")) {
        // Opening for writing creates the empty file, which is closed when file leaves this block.
        QFile file(documentsPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (documents == QLatin1String("unknown")) {
        documentsPath.clear();
    }
    // For example, in the file case the Documents path exists but is not a folder, so the expected
    // result is home.path().
    QCOMPARE(WidgetDialogs::startFolder(documentsPath, home.path()), fromDocuments ? documentsPath : home.path());
}

// Whether or not the documents folder exists, the save chooser shows the
// proposed name alone and the open chooser an empty field, in the folder
// they start in, never a path relative to somewhere else.
void TestWidgetDialogs::choosersStartInTheStartFolder_data()
{
    QTest::addColumn<bool>("makeDocuments");
    QTest::newRow("documents folder") << true;
    QTest::newRow("no documents folder") << false;
}

void TestWidgetDialogs::choosersStartInTheStartFolder()
{
    QFETCH(bool, makeDocuments);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString documents = home.filePath(QStringLiteral("Documents"));
    if (makeDocuments)
        QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Documents")));
    const QString folder = WidgetDialogs::startFolder(documents, home.path());
    // Canonical paths are used on both sides, so links inside the temporary path cannot make the
    // same folder compare unequal.
    const QString shownFolder = QFileInfo(folder).canonicalFilePath();

    QFileDialog save;
    // The non-native chooser is built from Qt widgets, so its name field, fileNameEdit, can be
    // found and read.
    save.setOption(QFileDialog::DontUseNativeDialog);
    WidgetDialogs::prepareSaveChooser(save, QStringLiteral("Untitled 1.brvd"), QStringLiteral("ZIV (*.brvd)"),
                                      folder);
    auto *saveField = save.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(saveField);
    QCOMPARE(saveField->text(), QStringLiteral("Untitled 1.brvd"));
    QCOMPARE(QFileInfo(save.directory().absolutePath()).canonicalFilePath(), shownFolder);
    QCOMPARE(save.acceptMode(), QFileDialog::AcceptSave);

    QFileDialog open;
    open.setOption(QFileDialog::DontUseNativeDialog);
    WidgetDialogs::prepareOpenChooser(open, QStringLiteral("ZIV (*.brvd)"), folder);
    auto *openField = open.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(openField);
    QCOMPARE(openField->text(), QString());
    QCOMPARE(QFileInfo(open.directory().absolutePath()).canonicalFilePath(), shownFolder);
    QCOMPARE(open.acceptMode(), QFileDialog::AcceptOpen);
    QCOMPARE(open.fileMode(), QFileDialog::ExistingFile);
    QCOMPARE(open.nameFilters(), QStringList{QStringLiteral("ZIV (*.brvd)")});
}

void TestWidgetDialogs::replaceQuestion_data()
{
    QTest::addColumn<bool>("replace");
    QTest::newRow("replace") << true;
    QTest::newRow("cancel") << false;
}

// Return in the save chooser on the name of a file that exists asks, through
// the program's own question, whether to replace it: "Replace" takes the
// name, "Cancel" leaves the chooser open. The file stays as it was either
// way, for the caller to write.
void TestWidgetDialogs::replaceQuestion()
{
    QFETCH(bool, replace);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("plan.brvd"));
    // The file is given known content, so the end of the test can prove that neither answer
    // touched it.
    QFile existing(file);
    QVERIFY(existing.open(QIODevice::WriteOnly));
    QVERIFY(existing.write("kept") == 4);
    existing.close();

    ScriptedQuestions dialogs;
    // Queues the answer to the program's replace question: true takes the name, false keeps the
    // chooser open.
    dialogs.queueChoice(replace);
    // Owns the polls, so any that are still waiting end when the test returns.
    QObject script;
    QWidget *chooser = nullptr;
    QString proposed;
    bool stillOpen = false;
    QString askedByQt;
    // Runs inside the save chooser's modal loop. It records the proposed name, arms a poll for any
    // box of Qt's own, presses Return, then rejects the chooser if the answer kept it open, so
    // saveAsDialogSheet can return.
    whenFound(&script, shownModal<QFileDialog>, [&](QWidget *shown) {
        chooser = shown;
        auto *field = chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(field);
        proposed = field->text();
        // A question Qt's chooser asks in a box of its own is answered "No".
        whenFound(&script, shownModal<QMessageBox>, [&](QWidget *box) {
            askedByQt = static_cast<QMessageBox *>(box)->text();
            static_cast<QMessageBox *>(box)->button(QMessageBox::No)->click();
        });
        // Return on the name of an existing file raises the replace question inside this call.
        // After the scripted answer, the chooser has either accepted and hidden, or is still
        // visible.
        QTest::keyClick(field, Qt::Key_Return);
        stillOpen = chooser->isVisible();
        if (stillOpen)
            static_cast<QFileDialog *>(chooser)->reject();
    });
    const std::optional<QString> chosen = QSDialogs::saveAsDialogSheet(nullptr, file, QStringLiteral("ZIV (*.brvd)"));

    QCOMPARE(proposed, QStringLiteral("plan.brvd"));
    // An empty text shows that Qt's own overwrite box was never shown.
    QCOMPARE(askedByQt, QString());
    QCOMPARE(dialogs.count(ScriptedDialogs::Kind::Choice), 1);
    const ScriptedDialogs::Call asked = dialogs.last(ScriptedDialogs::Kind::Choice);
    QCOMPARE(asked.message, QStringLiteral("plan.brvd already exists."));
    QCOMPARE(asked.explanation, QStringLiteral("Do you want to replace it?"));
    QCOMPARE(asked.actionCaption, QStringLiteral("Replace"));
    // The question is asked with the chooser as its parent.
    QCOMPARE(asked.parent, chooser);
    QCOMPARE(stillOpen, !replace);
    // Replace gives back the existing file's path; Cancel, followed by the test's reject, gives
    // nullopt.
    QCOMPARE(chosen, replace ? std::optional<QString>(file) : std::nullopt);
    // The same QFile is reopened to read back its bytes.
    QVERIFY(existing.open(QIODevice::ReadOnly));
    QCOMPARE(existing.readAll(), QByteArray("kept"));
}

void TestWidgetDialogs::chooserQuestionsShowNamesAsTheyAre_data()
{
    QTest::addColumn<bool>("saveChooser");
    // How the question comes: "menu" chooses Delete from the list's context
    // menu, "typed" types the name and Return.
    QTest::addColumn<QString>("how");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    // Qt's question, the name as %1.
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("fileRemains");

    // Qt's delete question, with %1 standing for the name.
    const QString deleting = QStringLiteral("Are you sure you want to delete '%1'?");
    QTest::newRow("deleting from the context menu, kept")
        << false << "menu" << QMessageBox::No << deleting << true;
    QTest::newRow("deleting from the context menu, deleted")
        << false << "menu" << QMessageBox::Yes << deleting << false;
    QTest::newRow("deleting from the save chooser's context menu")
        << true << "menu" << QMessageBox::No << deleting << true;
    // The typed case never creates the file, so Qt's not-found box comes up and is answered with
    // Ok.
    QTest::newRow("opening a name that is not there")
        << false << "typed" << QMessageBox::Ok
        << QStringLiteral("%1\nFile not found.\nPlease verify the correct file name was given.") << false;
}

// The questions Qt's choosers ask about a file show its name as it is, in
// Qt's words and with Qt's answers, and lay out no picture that the name
// would show as markup.
void TestWidgetDialogs::chooserQuestionsShowNamesAsTheyAre()
{
    QFETCH(bool, saveChooser);
    QFETCH(QString, how);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QString, question);
    QFETCH(bool, fileRemains);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QImage picture;
    // The markup name plus .brvd; an empty markup would leave the suffix alone, which the next
    // check rejects.
    const QString name = pictureMarkup(folder, picture) + QStringLiteral(".brvd");
    QVERIFY(name != QLatin1String(".brvd"));
    const QString file = folder.filePath(name);
    // Only the context-menu cases need the file on disk, since they delete it from the list.
    if (how != QLatin1String("typed")) {
        QFile document(file);
        QVERIFY(document.open(QIODevice::WriteOnly));
    }

    const QString filter = QStringLiteral("ZIV (*.brvd)");
    QFileDialog chooser;
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    if (saveChooser)
        WidgetDialogs::prepareSaveChooser(chooser, QStringLiteral("untitled.brvd"), filter, folder.path());
    else
        WidgetDialogs::prepareOpenChooser(chooser, filter, folder.path());
    // Shown without a modal loop, so the test keeps control and drives the chooser through events.
    chooser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chooser));

    QObject script;
    std::optional<ShownBox> shown;
    // Armed before the action, because the box opens during the chooser's handling of it and runs
    // its own loop, which is where the poll fires.
    whenFound(&script, shownModal<QMessageBox>, [&](QWidget *found) {
        auto *box = static_cast<QMessageBox *>(found);
        shown = shownBy(*box);
        QVERIFY(box->button(answer));
        box->button(answer)->click();
    });
    if (how == QLatin1String("typed")) {
        auto *field = chooser.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(field);
        field->setText(name);
        QTest::keyClick(field, Qt::Key_Return);
    } else {
        auto *list = chooser.findChild<QListView *>(QStringLiteral("listView"));
        QVERIFY(list);
        // The list may fill in after the chooser shows, so the test waits until the name is
        // listed.
        QTRY_VERIFY(itemNamed(*list, name).isValid());
        const QModelIndex item = itemNamed(*list, name);
        list->setCurrentIndex(item);
        // Once open, the menu runs its own loop, so its poll is armed before the context-menu
        // event. It makes Qt's delete action current by object name and presses Return.
        whenFound(&script, shownMenu, [](QWidget *found) {
            auto *menu = static_cast<QMenu *>(found);
            for (QAction *action : menu->actions()) {
                if (action->objectName() == QLatin1String("qt_delete_action"))
                    menu->setActiveAction(action);
            }
            QTest::keyClick(menu, Qt::Key_Return);
        });
        // A context-menu event at the centre of the current item opens the list's menu for that
        // item.
        const QPoint at = list->visualRect(item).center();
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &click);
    }
    // Waits until the box step has run and filled in shown.
    QTRY_VERIFY(shown);
    // The expected text is Qt's wording with the markup name put in place of %1, character for
    // character.
    QCOMPARE(shown->text, QString(question).replace(QStringLiteral("%1"), name));
    // Under 2000 pixels means no label laid out the picture; on failure the tallest height is
    // printed.
    QVERIFY2(shown->tallest < picture.height(), qPrintable(QString::number(shown->tallest)));
    QVERIFY(shown->plain);
    // Yes deletes the file; No keeps it; in the typed case it never existed.
    QCOMPARE(QFile::exists(file), fileRemains);
}

// The side list's tooltip, the path of the folder it names, shows the path as
// it is where it looks like markup, and lays out no picture that the markup
// would show.
void TestWidgetDialogs::sideListTooltipShowsPathAsItIs()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QImage picture;
    // The &#47; escapes leave the markup with no '/', so mkdir makes a single folder with that
    // name inside the temporary folder.
    const QString named = folder.filePath(pictureMarkup(folder, picture));
    QVERIFY(QDir().mkdir(named));

    QFileDialog chooser;
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    WidgetDialogs::prepareOpenChooser(chooser, QStringLiteral("ZIV (*.brvd)"), folder.path());
    // The side list holds only this folder, so its item is row 0.
    chooser.setSidebarUrls({QUrl::fromLocalFile(named)});
    chooser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chooser));
    auto *sideList = chooser.findChild<QAbstractItemView *>(QStringLiteral("sidebar"));
    QVERIFY(sideList);
    const QModelIndex item = sideList->model()->index(0, 0);
    // The model's tooltip is the folder's full path, taken as it is.
    QCOMPARE(item.data(Qt::ToolTipRole).toString(), named);

    // Any earlier tip is hidden and waited out, so the next tip that appears belongs to this item.
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
    const QPoint at = sideList->visualRect(item).center();
    // A tooltip event at the item's centre, like the one a resting pointer produces.
    QHelpEvent rest(QEvent::ToolTip, at, sideList->viewport()->mapToGlobal(at));
    QApplication::sendEvent(sideList->viewport(), &rest);
    QTRY_VERIFY(ShownLabels::shownTip());
    QCOMPARE(ShownLabels::shownText(*ShownLabels::shownTip()), named);
    QVERIFY(!ShownLabels::showsPicture(*ShownLabels::shownTip()));
    // Hidden again, so no tip is left showing when the test ends.
    QToolTip::hideText();
}

QTEST_MAIN(TestWidgetDialogs)
#include "tst_widgetdialogs.moc"
