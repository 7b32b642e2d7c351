#include "app.h"

#include "aboutwindow.h"
#include "appmenu.h"
#include "appmenucommands.h"
#include "appmenuitems.h"
#include "consolewindow.h"
#include "errors.h"
#include "instancechannel.h"
#include "macpreferences.h"
#include "modalrunner.h"
#include "navira.h"
#include "pastereader.h"
#include "plainqttexts.h"
#include "preferenceswindow.h"
#include "qsdialogs.h"
#include "qsmiscui.h"
#include "terminationsignal.h"
#include "textnumber.h"
#include "unhandlederror.h"
#include "widgetdialogs.h"
#include "zivdocument.h"
#include "zivfiletypes.h"
#include "zivgridlistbox.h"
#include "zivutilitiesmodel.h"
#include "zivwindow.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <optional>

namespace {

const QString PreferencesKey = QStringLiteral("Brevander");
const QString FooterTextName = QStringLiteral("footer_text");
const QString NumericDisplayName = QStringLiteral("numeric_display");

// The status a run ends with after a start-up failure or a fatal error.
constexpr int FailedRunStatus = 1;

// The error's own text, without its kind.
QString messageOf(std::exception_ptr error)
{
    if (!error)
        return QString();
    try {
        std::rethrow_exception(error);
    } catch (const BrvError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QString();
}

// The final alert names only the kinds a user may be told about; the printer's
// own kinds and everything else are an unknown error.
QString fatalKindOf(std::exception_ptr error)
{
    if (!error)
        return QStringLiteral("Unknown error");
    try {
        std::rethrow_exception(error);
    } catch (const IllegalCastException &) {
        return QStringLiteral("IllegalCastException");
    } catch (const KeyNotFoundException &) {
        return QStringLiteral("KeyNotFoundException");
    } catch (const NilObjectException &) {
        return QStringLiteral("NilObjectException");
    } catch (const OutOfBoundsException &) {
        return QStringLiteral("OutOfBoundsException");
    } catch (const RegExException &) {
        return QStringLiteral("RegExException");
    } catch (const ShellNotRunningException &) {
        return QStringLiteral("ShellNotRunningException");
    } catch (const StackOverflowException &) {
        return QStringLiteral("StackOverflowException");
    } catch (const TypeMismatchException &) {
        return QStringLiteral("TypeMismatchException");
    } catch (...) {
    }
    return QStringLiteral("Unknown error");
}

void hideDeveloperItem(QAction *item, const char *name)
{
    if (!item)
        throw NilObjectException(QStringLiteral("The menu bar has no item %1.").arg(QLatin1String(name)));
    item->setVisible(false);
}

void bringForward(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

// Whether reading gave the document anything beyond the bare main matrix.
bool holdsAnything(const ZIVDocument &doc)
{
    return doc.getNumberOfMatrices() > 1 || doc.getMatrix(0)->getRowCount() > 0 || !doc.alternatives.isEmpty()
           || !doc.goal.isEmpty();
}

bool runPageSetupDialog(QPrinter *printer, QWidget *parent)
{
    QPageSetupDialog dialog(printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

bool runPrintDialog(QPrinter *printer, QWidget *parent)
{
    QPrintDialog dialog(printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

App::App(int &argc, char **argv)
    : QApplication(argc, argv),
      m_printerSetup([this](QPrinter *printer, QWidget *parent) { return m_pageSetupDialog(printer, parent); }),
      m_pageSetupDialog(runPageSetupDialog),
      m_printDialog(runPrintDialog)
{
    setApplicationName(QStringLiteral("Brevander"));
    setOrganizationName(QStringLiteral("Brevander"));
    setApplicationVersion(QStringLiteral(BRV_VERSION));
    setDesktopFileName(QStringLiteral("brevander"));
    setWindowIcon(QIcon(QStringLiteral(":/app/brevander.png")));
    connect(this, &QCoreApplication::aboutToQuit, this, [this] { UnhandledError::guard([this] { Event_Close(); }); });
}

App::~App()
{
    if (&WindowShell::instance() == this)
        WindowShell::install(nullptr);
    if (ShellServices::current() == this)
        ShellServices::install(nullptr);
    UnhandledError::setHandler({});
    m_prefWindow.reset();
    m_prefs.reset();
}

App &App::current()
{
    auto *running = qobject_cast<App *>(QCoreApplication::instance());
    if (!running)
        throw NilObjectException(QStringLiteral("No application is running."));
    return *running;
}

bool App::startUp()
{
    // Qt's own boxes and file choosers, the print dialog's among them, show
    // the names of files as they are.
    PlainQtTexts::install();
    // Tests install scripted dialogs before starting; the program gets the real ones.
    static WidgetDialogs realDialogs;
    if (!QSDialogs::provider())
        QSDialogs::installProvider(&realDialogs);
    UnhandledError::setHandler([this](std::exception_ptr error) { Event_UnhandledException(error); });
    ConsoleWindow::install();
    WindowShell::install(this);
    ShellServices::install(this);
    try {
        ZIVFileTypes::_Initialize();
        AppMenu::instance();
        _ApplicationAddMenuHandlers();
    } catch (...) {
        Event_UnhandledException(std::current_exception());
        return false;
    }
    Event_Open();
    return m_exitStatus == 0;
}

int App::run(const QStringList &paths)
{
    InstanceChannel channel([this](const QStringList &request) -> std::optional<QString> {
        // A program that is ending takes no more files: the later start
        // hands them to the next program.
        if (m_quitting)
            return std::nullopt;
        return handleRequest(request);
    });
    if (channel.handOver(paths))
        return 0;
    // The process that reads styled pastes starts now, while the program
    // starts, so that the first paste finds it ready.
    PasteReader::instance();
    // From here on this start is the program, and the system's requests to
    // end it go through its own ending, also while a start-up step shows an
    // alert.
    auto *termination = new TerminationSignal(this);
    connect(termination, &TerminationSignal::received, this, [this] { quitApplication(0); });
    // Later starts reach this program from now on; their requests wait for
    // the end of start-up.
    channel.listen();
    // The run may have been ended during start-up, by a failure or by the
    // system while an alert was open.
    if (!startUp() || m_quitting)
        return m_exitStatus;
    channel.serve();
    UnhandledError::guard([&] {
        handleRequest(paths);
        // A run whose files all failed to open still gets a window to work in.
        if (!m_quitting && !QSMisc::getTopDocumentWindow())
            Event_NewDocument();
    });
    // The run may have been ended before its event loop starts, by an error or
    // by the system while an alert about a file was open.
    if (m_quitting)
        return m_exitStatus;
    const int status = exec();
    return m_exitStatus != 0 ? m_exitStatus : status;
}

QString App::handleRequest(const QStringList &paths)
{
    if (paths.isEmpty())
        Event_NewDocument();
    for (const QString &path : paths) {
        if (m_quitting)
            break;
        Event_OpenDocument(QFileInfo(path).absoluteFilePath());
    }
    QWidget *front = QSMisc::getTopDocumentWindow();
    if (auto *document = qobject_cast<ZIVWindow *>(front))
        return document->documentTitle();
    return front ? front->windowTitle() : QString();
}

bool App::Event_UnhandledException(std::exception_ptr error)
{
    QSDialogs::showError(QStringLiteral("Fatal error."),
                         fatalKindOf(error) + QStringLiteral(": ") + messageOf(error), nullptr);
    failRun();
    return true;
}

void App::Event_Open()
{
    try {
        hideDeveloperItem(HelpInspect(), "HelpInspect");
        hideDeveloperItem(HelpDump(), "HelpDump");
        hideDeveloperItem(HelpTest(), "HelpTest");
        ZIVUtilities::initialize();
        loadPreferences();
        // A failure of the preferences has been reported and ends the run.
        if (m_exitStatus != 0)
            return;
        AppMenu::instance().enableMenuItems();
        setupUserGuides();
    } catch (...) {
        QSDialogs::showError(QStringLiteral("Initialization error."), messageOf(std::current_exception()), nullptr);
        failRun();
    }
}

void App::Event_EnableMenuItems()
{
    AppMenuCommands::enableMenuItems();
}

void App::Event_OpenDocument(const QString &file)
{
    openFolderItem(file);
}

void App::Event_NewDocument()
{
    createNewZIVWindow();
}

void App::Event_Close()
{
    m_quitting = true;
    Navira::setApplicationQuitting(true);
    m_zivWindowList.clear();
}

bool App::_FileQuit_Action()
{
    // What is being typed in a window counts as unsaved: it goes into its
    // document before the question, and stays there if the user stays.
    for (ZIVWindow *window : visibleDocumentWindows())
        window->finishTextEdits();
    if (!isDirty())
        return false;
    const bool quit = QSDialogs::showChoice(QStringLiteral("There are unsaved documents open."),
                                            QStringLiteral("Are you sure you want to quit?"), QStringLiteral("Quit"),
                                            nullptr);
    return !quit;
}

bool App::_HelpConsole_Action()
{
    return AppMenuCommands::helpConsole();
}

bool App::_FileClose_Action()
{
    return AppMenuCommands::fileClose();
}

bool App::_AppleAboutBrevander_Action()
{
    showAboutWindow(false);
    return true;
}

bool App::_FileOpen_Action()
{
    const std::optional<QString> chosen =
        QSDialogs::openFileDialog(nullptr, ZIVFileTypes::chooserFilter(ZIVFileTypes::All()));
    if (chosen)
        openFolderItem(*chosen);
    return true;
}

bool App::_FilePreferences_Action()
{
    if (!m_prefWindow)
        throw NilObjectException(QStringLiteral("The Preferences dialog does not exist."));
    m_prefWindow->showPreferences();
    return true;
}

bool App::_FileNew_Action()
{
    createNewZIVWindow();
    return true;
}

bool App::_FilePageSetup_Action()
{
    doPageSetup(true);
    return true;
}

bool App::_HelpBrevanderHelp_Action()
{
    return showHelp();
}

void App::clearModuleMenu()
{
    AppMenuCommands::clearModuleMenu();
}

bool App::doPageSetup(bool force)
{
    return doPageSetup(force, nullptr);
}

bool App::doPageSetup(bool force, QWidget *parent)
{
    return m_printerSetup.doPageSetup(force, parent);
}

bool App::printDialog(QPrinter *printer, QWidget *parent)
{
    if (!printer)
        throw NilObjectException(QStringLiteral("There is no page setup to print with."));
    return m_printDialog(printer, parent);
}

void App::setPrinterDialogs(PrinterDialog pageSetup, PrinterDialog print)
{
    m_pageSetupDialog = pageSetup ? std::move(pageSetup) : PrinterDialog(runPageSetupDialog);
    m_printDialog = print ? std::move(print) : PrinterDialog(runPrintDialog);
}

void App::showAboutWindow(bool autoClose)
{
    if (m_aw) {
        bringForward(m_aw);
        return;
    }
    auto *box = new AboutWindow(autoClose);
    m_aw = box;
    connect(box, &AboutWindow::closed, this, [this, box] {
        if (m_aw == box)
            m_aw = nullptr;
    });
    ModalRunner::run(box);
}

void App::doFileEvents()
{
    processEvents(QEventLoop::AllEvents, 100);
}

void App::openFolderItem(const QString &file)
{
    if (file.isEmpty())
        return;
    if (ZIVWindow *open = windowForFile(file)) {
        bringForward(open);
        return;
    }
    auto doc = std::make_shared<ZIVDocument>(file);
    // The run was ended while the file was read or its alert was open.
    if (m_quitting)
        return;
    if (!doc->loadSucceeded()) {
        // The document has said the file could not be read. Nothing may be
        // bound to the file, or a later Save would overwrite it with the part
        // that was read: that part opens untitled, and nothing opens when the
        // file gave nothing.
        if (!holdsAnything(*doc))
            return;
        doc->setFile(QString());
    }
    ZIVWindow *window = BaseWindow::create<ZIVWindow>(doc);
    bringForward(window);
}

void App::createDemoWindow(qint64 n)
{
    ZIVWindow *window = BaseWindow::create<ZIVWindow>(nullptr);
    window->createDemoData(n);
    bringForward(window);
    window->ZIVGrid()->setFocus();
}

void App::updatePreferences()
{
    AppPreferences &store = preferenceStore();
    m_prefFooterText = store.getPreference(FooterTextName);
    m_prefNumericDisplay = TextNumber::toInt64(store.getPreference(NumericDisplayName));
}

bool App::showHelp()
{
    Navira::openNavira(QStringLiteral("english"));
    return false;
}

void App::createNewZIVWindow()
{
    BaseWindow::create<ZIVWindow>(nullptr);
}

AboutWindow *App::aw() const
{
    return m_aw.data();
}

QHash<QString, ZIVWindow *> App::registeredWindows() const
{
    QHash<QString, ZIVWindow *> windows;
    for (auto it = m_zivWindowList.constBegin(); it != m_zivWindowList.constEnd(); ++it)
        if (it.value())
            windows.insert(it.key(), it.value().data());
    return windows;
}

void App::quitApplication(int status)
{
    if (m_exitStatus == 0)
        m_exitStatus = status;
    m_quitting = true;
    Navira::setApplicationQuitting(true);
    closeAllWindows();
    exit(m_exitStatus);
}

void App::trackWindow(ZIVWindow *window)
{
    if (!window)
        return;
    const QString key = registryKey(window->getDoc()->getFolderItem());
    if (key.isEmpty())
        return;
    // A window holds one entry: tracking it anew (after Save As) moves it.
    releaseWindow(window);
    m_zivWindowList.insert(key, window);
}

void App::releaseWindow(ZIVWindow *window)
{
    if (!window)
        return;
    // The entry is found by its window, not by the file's present key, which
    // changes when the file is moved, removed or its link replaced while the
    // window is open. Another window saved onto the same file owns that entry
    // now; it stays.
    m_zivWindowList.removeIf(
        [window](const auto &entry) { return entry.value().isNull() || entry.value().data() == window; });
}

ZIVWindow *App::windowForFile(const QString &file) const
{
    return m_zivWindowList.value(registryKey(file)).data();
}

QString App::fileTypeFilter(const QString &typeName) const
{
    return ZIVFileTypes::chooserFilter(typeName);
}

AppPreferences &App::preferenceStore()
{
    if (!m_prefs)
        throw NilObjectException(QStringLiteral("The preferences are not open."));
    return *m_prefs;
}

void App::enableMenuItems()
{
    AppMenu::instance().enableMenuItems();
}

void App::loadPreferences()
{
    try {
        m_prefs = std::make_unique<MacPreferences>(PreferencesKey);
        m_prefWindow = PreferencesWindow::open(*this);
        updatePreferences();
    } catch (...) {
        QSDialogs::showError(QStringLiteral("Unable to open the ZIV preferences."), QString(), nullptr);
        failRun();
    }
}

void App::testIt()
{
}

QList<ZIVWindow *> App::visibleDocumentWindows() const
{
    QList<ZIVWindow *> documents;
    const QWidgetList windows = topLevelWidgets();
    for (QWidget *window : windows) {
        auto *document = qobject_cast<ZIVWindow *>(window);
        if (document && document->isVisible())
            documents.append(document);
    }
    return documents;
}

bool App::isDirty() const
{
    const QList<ZIVWindow *> documents = visibleDocumentWindows();
    return std::any_of(documents.begin(), documents.end(),
                       [](const ZIVWindow *document) { return document->isWindowModified(); });
}

QString App::getResourceFolder() const
{
    QDir folder = QFileInfo(applicationFilePath()).absoluteDir();
    folder.cdUp();
    return folder.filePath(QStringLiteral("Resources"));
}

void App::setupUserGuides()
{
}

void App::_ApplicationAddMenuHandlers()
{
    AppMenu &menu = AppMenu::instance();
    menu.addApplicationHandler(QStringLiteral("FileQuit"), [this] { return _FileQuit_Action(); });
    menu.addApplicationHandler(QStringLiteral("HelpConsole"), [this] { return _HelpConsole_Action(); });
    menu.addApplicationHandler(QStringLiteral("FileClose"), [this] { return _FileClose_Action(); });
    menu.addApplicationHandler(QStringLiteral("AppleAboutBrevander"), [this] { return _AppleAboutBrevander_Action(); });
    menu.addApplicationHandler(QStringLiteral("FileOpen"), [this] { return _FileOpen_Action(); });
    menu.addApplicationHandler(QStringLiteral("FilePreferences"), [this] { return _FilePreferences_Action(); });
    menu.addApplicationHandler(QStringLiteral("FileNew"), [this] { return _FileNew_Action(); });
    menu.addApplicationHandler(QStringLiteral("FilePageSetup"), [this] { return _FilePageSetup_Action(); });
    menu.addApplicationHandler(QStringLiteral("HelpBrevanderHelp"), [this] { return _HelpBrevanderHelp_Action(); });
    menu.setApplicationEnabler([this] { Event_EnableMenuItems(); });
    // A Quit nobody stopped ends the run.
    menu.setDefaultAction(QStringLiteral("FileQuit"), [this] { quitApplication(0); });
}

void App::failRun()
{
    quitApplication(FailedRunStatus);
}
