#pragma once

#include <QString>

#include <optional>

class QWidget;

// What stands behind the shared dialogs: the program installs the real modal
// boxes, tests install scripted answers, so nothing ever blocks on a box that
// nobody will press.
class DialogProvider
{
public:
    virtual ~DialogProvider() = default;

    // An error alert with "OK"; returns once it is dismissed.
    virtual void showError(const QString &message, const QString &explanation, QWidget *parent) = 0;
    // A question with "Cancel" and the action caption: true only for the action.
    virtual bool showChoice(const QString &message, const QString &explanation,
                            const QString &actionCaption, QWidget *parent) = 0;
    // A save-file chooser proposing the name and, unless the filter is empty,
    // showing only the files the filter names (a chooser filter such as
    // "CSV (*.csv)"): the chosen path, or none when cancelled.
    virtual std::optional<QString> saveAsDialogSheet(QWidget *parent, const QString &proposedName,
                                                     const QString &filter) = 0;
    // An open-file chooser showing the files the filter names (every file for
    // an empty filter): the chosen path, or none when cancelled.
    virtual std::optional<QString> openFileDialog(QWidget *parent, const QString &filter) = 0;
};
