#pragma once

#include <QString>

#include <optional>

class DialogProvider;
class QWidget;

// The program's alerts and its save chooser. Each routine forwards to the
// installed DialogProvider; with none installed (the Core-only programs and
// tests) the message goes to the warning log and the answer is "Cancel":
// showChoice answers false and the choosers none.
namespace QSDialogs {

// The error alert titled "Error" with the single button "OK".
void showError(const QString &message, const QString &explanation, QWidget *parent = nullptr);

// The question with the default button "Cancel" and a second button bearing the
// action caption; true exactly when the action was pressed.
bool showChoice(const QString &message, const QString &explanation, const QString &actionCaption,
                QWidget *parent = nullptr);

// The save chooser proposing the name, showing the files of the filter (a
// chooser filter such as "CSV (*.csv)"; empty for every file): the absolute
// path chosen, or none when the user cancelled.
std::optional<QString> saveAsDialogSheet(QWidget *parent, const QString &proposedName,
                                         const QString &filter = QString());

// The open chooser showing the files of the filter (every file for an empty
// filter): the absolute path chosen, or none when the user cancelled.
std::optional<QString> openFileDialog(QWidget *parent, const QString &filter = QString());

// Makes the provider answer from now on (nullptr for none) and answers the one
// it replaces. The provider is not owned.
DialogProvider *installProvider(DialogProvider *provider);

// The provider installed now, or nullptr.
DialogProvider *provider();

} // namespace QSDialogs
