#pragma once

#include <QString>

#include <exception>
#include <functional>

// The one place an exception goes when it reaches an event handler of the
// windowing layer: no exception may unwind through Qt's event dispatch. Every
// handler boundary catches everything and calls handle(); the application
// shell installs its own reaction (the "Fatal error." alert) at start-up.
namespace UnhandledError {

using Handler = std::function<void(std::exception_ptr error)>;

// Passes the error to the installed handler. Until one is installed the error
// is logged and reported through QSDialogs::showError. An error raised while
// another one is being handled is only logged, so a failing alert cannot
// recurse. Never throws.
void handle(std::exception_ptr error) noexcept;

// Installs the reaction to unhandled errors (an empty one restores the
// default) and answers the one it replaces.
Handler setHandler(Handler handler);

// "<kind>: <message>": the kind of a BrvError, "Unknown error" for any other
// exception, with the exception's message.
QString describe(std::exception_ptr error);

// Runs the callable; an exception it throws goes to handle(). For handlers
// that answer a value, the fallback is answered after an error.
template <typename Callable>
void guard(Callable &&callable) noexcept
{
    try {
        callable();
    } catch (...) {
        handle(std::current_exception());
    }
}

template <typename Result, typename Callable>
Result guard(Callable &&callable, Result fallback) noexcept
{
    try {
        return callable();
    } catch (...) {
        handle(std::current_exception());
    }
    return fallback;
}

} // namespace UnhandledError
