#pragma once

#include "preferenceshost.h"
#include "printersetup.h"
#include "shellservices.h"
#include "windowshell.h"

#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>

class AboutWindow;
class AppPreferences;
class PreferencesWindow;
class QPrinter;
class ZIVWindow;

// The one application object of the run. It starts the program, keeps the
// registry of open document windows, the page setup, the preference store and
// the Preferences dialog, opens new and existing documents into windows,
// carries the application-wide menu commands and ends the run, also after an
// error nothing else handled. The document windows reach it through the shell
// seam (WindowShell), documents through ShellServices.
class App : public QApplication, public WindowShell, public ShellServices, public PreferencesHost
{
    Q_OBJECT

public:
    // Sets the program's name and version and creates the empty registry.
    // Nothing else: start-up is startUp().
    App(int &argc, char **argv);
    ~App() override;

    // The running application object; NilObjectException when there is none.
    static App &current();

    // The start-up before the event loop: the menu bar, the application's nine
    // menu bindings, the real dialogs, Qt's own boxes and choosers kept plain
    // (PlainQtTexts), the console, the unhandled-error report and the shell
    // seams; then the Open event (Event_Open). Answers false when
    // start-up failed; the alert has been shown and exitStatus() is non-zero.
    bool startUp();
    // The run. When the program is running already (or still starting), the
    // request goes to it and this start ends with 0. Otherwise this start
    // becomes the program later starts reach: start-up, then an open request
    // for each path given (a new untitled window when none is), then the
    // event loop, until Quit or the system's request to end, which is heeded
    // from before the start-up steps. Answers the exit status: 0 for a run
    // that quit normally.
    int run(const QStringList &paths);
    // Carries out a request of a later start: an open request for each path,
    // a new-document request for none. Answers the title of the window in
    // front afterwards.
    QString handleRequest(const QStringList &paths);
    // The exit status asked for so far (0 until something fails).
    int exitStatus() const { return m_exitStatus; }

    // Shows "Fatal error." with the error's kind and message, then ends the
    // run with a non-zero status. Answers true: the error is handled.
    bool Event_UnhandledException(std::exception_ptr error);
    // Hides the developer items of the Help menu, builds the random-index
    // tables, loads the preferences and runs an enabling pass. A failure shows
    // "Initialization error." (or the preferences' own alert) and ends the run
    // with a non-zero status.
    void Event_Open();
    // The application's share of every enabling pass: About, Preferences,
    // Page Setup and Quit, Close while a window of the document kind shows,
    // and the Window menu rebuilt.
    void Event_EnableMenuItems();
    // The platform's open-document request.
    void Event_OpenDocument(const QString &file);
    // The platform's new-document request.
    void Event_NewDocument();
    // Empties the registry as the run ends.
    void Event_Close();

    // The application's menu commands; each answers whether it handled the
    // command. Quit answers false to let the run end.
    bool _FileQuit_Action();
    bool _HelpConsole_Action();
    bool _FileClose_Action();
    bool _AppleAboutBrevander_Action();
    bool _FileOpen_Action();
    bool _FilePreferences_Action();
    bool _FileNew_Action();
    bool _FilePageSetup_Action();
    bool _HelpBrevanderHelp_Action();

    // Removes every item of the Module menu, the last first.
    void clearModuleMenu();
    // Makes sure a page setup exists and, when forced or newly made, lets the
    // user edit it. Without force, a cancelled new page setup is discarded.
    bool doPageSetup(bool force);
    // Brings the About box forward, or makes one and shows it modally.
    void showAboutWindow(bool autoClose);
    // Lets pending events run now, within Qt's time limit of 100 ms for
    // events that keep arriving.
    void doFileEvents();
    // Brings the file's registered window forward, or reads the file into a
    // new window. A file that cannot be read whole has said so (once) and is
    // bound to no window: what was read of it opens untitled, and a file that
    // yielded nothing opens nothing.
    void openFolderItem(const QString &file);
    // A new untitled window filled with a generated hierarchy of at most n
    // levels (at least 1), shown with its comparison grid focused.
    void createDemoWindow(qint64 n);
    // Copies "footer_text" and "numeric_display" from the store.
    void updatePreferences();
    // Opens the help viewer on its "english" pages; answers false.
    bool showHelp();
    void createNewZIVWindow();

    // The preference store and the Preferences dialog (none before Open).
    AppPreferences *prefs() const { return m_prefs.get(); }
    PreferencesWindow *prefWindow() const { return m_prefWindow.get(); }
    // The About box while one exists.
    AboutWindow *aw() const;
    // The registered windows by the keys of their files (WindowShell::registryKey).
    QHash<QString, ZIVWindow *> registeredWindows() const;
    // Ends the run: marks it quitting (windows close without asking, the help
    // window and the Preferences dialog close instead of hiding), closes every
    // window and leaves the event loop with the status.
    void quitApplication(int status);

    // The page-setup and print dialogs, shown modally on the printer; true when
    // confirmed. Tests replace them; none puts the real ones back.
    using PrinterDialog = PrinterSetup::Dialog;
    void setPrinterDialogs(PrinterDialog pageSetup, PrinterDialog print);

    // WindowShell
    void trackWindow(ZIVWindow *window) override;
    // Removes the entry under the window's path only when it is that window's.
    void releaseWindow(ZIVWindow *window) override;
    ZIVWindow *windowForFile(const QString &file) const override;
    qint64 prefNumericDisplay() const override { return m_prefNumericDisplay; }
    bool appQuitting() const override { return m_quitting; }
    QString fileTypeFilter(const QString &typeName) const override;
    QPrinter *printer() override { return m_printerSetup.printer(); }
    bool doPageSetup(bool force, QWidget *parent) override;
    bool printDialog(QPrinter *printer, QWidget *parent) override;

    // ShellServices
    QString prefFooterText() const override { return m_prefFooterText; }

    // PreferencesHost
    AppPreferences &preferenceStore() override;
    void enableMenuItems() override;
    bool isQuitting() const override { return m_quitting; }

private:
    friend class TestApp;

    void loadPreferences();
    // A developer's hook; does nothing.
    void testIt();
    // The document windows on show.
    QList<ZIVWindow *> visibleDocumentWindows() const;
    // Whether a visible document window has unsaved changes.
    bool isDirty() const;
    // The folder "Resources" beside the folder that holds the executable (an
    // application bundle's resources), whether it exists or not.
    QString getResourceFolder() const;
    // The last step of the Open event. Does nothing: the user guides are the
    // help pages built into the program, which need no setting up.
    void setupUserGuides();
    void _ApplicationAddMenuHandlers();
    // Ends the run after a start-up failure or a fatal error.
    void failRun();

    std::unique_ptr<PreferencesWindow> m_prefWindow;
    std::unique_ptr<AppPreferences> m_prefs;
    PrinterSetup m_printerSetup;
    QString m_prefFooterText;
    qint64 m_prefNumericDisplay = 0;
    QHash<QString, QPointer<ZIVWindow>> m_zivWindowList;
    QPointer<AboutWindow> m_aw;
    bool m_quitting = false;
    int m_exitStatus = 0;
    PrinterDialog m_pageSetupDialog;
    PrinterDialog m_printDialog;
};
