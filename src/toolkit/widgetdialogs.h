#pragma once

#include "dialogprovider.h"

class QFileDialog;
class QMessageBox;

// The real dialogs behind QSDialogs: modal message boxes and the save chooser.
// The application installs one at start-up (QSDialogs::installProvider).
class WidgetDialogs : public DialogProvider
{
public:
    // Alert titled "Error" with the warning icon and the single button "OK";
    // beeps first.
    void showError(const QString &message, const QString &explanation, QWidget *parent) override;
    // The same alert with the default button "Cancel" and a second button
    // captioned with the action. Escape and closing the box answer "Cancel".
    bool showChoice(const QString &message, const QString &explanation, const QString &actionCaption,
                    QWidget *parent) override;
    // The save chooser of the platform, proposing the name in the start folder
    // (startFolder) unless the name holds a folder of its own. With a filter it
    // lists only those files and gives a name typed without an extension the
    // filter's first one. Before it replaces a file, Qt's chooser asks through
    // QSDialogs::showChoice: "NAME already exists.", "Do you want to replace
    // it?", with the action "Replace"; "Cancel" leaves it open.
    std::optional<QString> saveAsDialogSheet(QWidget *parent, const QString &proposedName,
                                             const QString &filter) override;
    // The open chooser of the platform, starting in the start folder, listing
    // the files of the filter.
    std::optional<QString> openFileDialog(QWidget *parent, const QString &filter) override;

    // The alert both boxes start from: title, icon and texts, shown as plain
    // text whatever they hold. Built apart so it can be inspected without
    // running it.
    static void prepareAlert(QMessageBox &box, const QString &message, const QString &explanation);
    // The folder the choosers start in: the documents folder when it exists,
    // else the home folder. A chooser sent to a missing folder shows a path
    // relative to wherever it stands instead.
    static QString startFolder(const QString &documents, const QString &home);
    // The two choosers as they are shown, built apart like the alert: the save
    // chooser in the folder with the proposed name alone in its file-name field
    // (a proposal that holds a folder of its own goes there instead), the open
    // chooser in the folder with the field empty. Either shows the names of
    // files and folders as they are: the questions Qt's chooser asks and the
    // tooltips of its lists read none of them as markup (PlainQtTexts).
    static void prepareSaveChooser(QFileDialog &chooser, const QString &proposedName, const QString &filter,
                                   const QString &folder);
    static void prepareOpenChooser(QFileDialog &chooser, const QString &filter, const QString &folder);
    // The extension of the filter's first pattern ("csv" of "CSV (*.csv)"),
    // or the empty text when that pattern names none.
    static QString defaultSuffix(const QString &filter);
};
