/*
 * Routes each dialog request to the one provider pointer held here. When none is installed, it
 * logs the request as a warning and gives the "Cancel" answer instead. installProvider swaps the
 * pointer and hands back the old one, so a caller can put it back.
 */
#include "qsdialogs.h"

#include "dialogprovider.h"

#include <QtDebug>

namespace QSDialogs {

namespace {
// Not owned: a provider destroyed while it is still installed leaves this pointing at it.
DialogProvider *installed = nullptr;
}

void showError(const QString &message, const QString &explanation, QWidget *parent)
{
    if (installed) {
        installed->showError(message, explanation, parent);
        return;
    }
    qWarning().noquote() << "Error:" << message << explanation;
}

bool showChoice(const QString &message, const QString &explanation, const QString &actionCaption,
                QWidget *parent)
{
    if (installed)
        return installed->showChoice(message, explanation, actionCaption, parent);
    qWarning().noquote() << "Unanswered question:" << message << explanation << "(" << actionCaption
                         << "/ Cancel ): Cancel";
    // With no provider, the question takes the "Cancel" answer.
    return false;
}

std::optional<QString> saveAsDialogSheet(QWidget *parent, const QString &proposedName, const QString &filter)
{
    if (installed)
        return installed->saveAsDialogSheet(parent, proposedName, filter);
    qWarning().noquote() << "Unanswered save chooser for" << proposedName;
    return std::nullopt;
}

std::optional<QString> openFileDialog(QWidget *parent, const QString &filter)
{
    if (installed)
        return installed->openFileDialog(parent, filter);
    qWarning().noquote() << "Unanswered open chooser";
    return std::nullopt;
}

DialogProvider *installProvider(DialogProvider *provider)
{
    // Handing back the replaced provider lets nested installs unwind when they are undone in
    // reverse order.
    DialogProvider *previous = installed;
    installed = provider;
    return previous;
}

DialogProvider *provider()
{
    return installed;
}

} // namespace QSDialogs
