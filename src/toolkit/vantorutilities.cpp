/*
 * Reports a failed integrity test with an error alert, then opens the log console once the alert
 * returns.
 */
#include "vantorutilities.h"

#include "consoleutilities.h"
#include "qsdialogs.h"

namespace VantorUtilities {

void integrityTestFailure(bool failed, const QString &details)
{
    if (!failed)
        return;
    QSDialogs::showError(QStringLiteral("Integrity test failed."), details, nullptr);
    ConsoleUtilities::showConsole();
}

} // namespace VantorUtilities
