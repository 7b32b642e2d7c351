/*
 * Sends each exception that reaches a handler boundary to one reaction: the handler set by
 * setHandler(), or a default that logs the error and shows a dialog. A flag blocks re-entry, so an
 * error raised while reporting another is only logged. describe() builds the text for every path
 * by rethrowing the stored exception and matching its type.
 */
#include "unhandlederror.h"

#include "errors.h"
#include "qsdialogs.h"

#include <QtDebug>

namespace UnhandledError {

namespace {

Handler installed;
bool handling = false;

void defaultHandler(std::exception_ptr error)
{
    const QString description = describe(error);
    qCritical().noquote() << "Unhandled error:" << description;
    QSDialogs::showError(QStringLiteral("Unexpected error."), description);
}

} // namespace

void handle(std::exception_ptr error) noexcept
{
    // handling stays true while a handler runs, so a handler that calls handle() again only logs
    // instead of recursing.
    if (handling) {
        try {
            qCritical().noquote() << "Error while reporting an error:" << describe(error);
        } catch (...) {
        }
        return;
    }
    handling = true;
    try {
        if (installed)
            installed(error);
        else
            defaultHandler(error);
    } catch (...) {
        try {
            qCritical().noquote() << "The error handler failed:" << describe(std::current_exception());
        } catch (...) {
        }
    }
    // This runs after a failed handler too, because the catch above swallows the handler's
    // exception.
    handling = false;
}

Handler setHandler(Handler handler)
{
    Handler previous = std::move(installed);
    installed = std::move(handler);
    return previous;
}

QString describe(std::exception_ptr error)
{
    // An empty exception_ptr cannot be rethrown, so it gets the generic text here.
    if (!error)
        return QStringLiteral("Unknown error: ");
    try {
        std::rethrow_exception(error);
    } catch (const BrvError &e) {
        return e.kindName() + QStringLiteral(": ") + e.message();
    } catch (const std::exception &e) {
        return QStringLiteral("Unknown error: ") + QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error: ");
    }
}

} // namespace UnhandledError
