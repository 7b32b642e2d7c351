#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// The error kinds the program raises. Each kind carries a message and its own
// kind name, which the application's fatal-error report shows to the user.
class BrvError : public std::exception
{
public:
    explicit BrvError(QString message = QString())
        : m_message(std::move(message)), m_utf8(m_message.toUtf8())
    {
    }

    const char *what() const noexcept override { return m_utf8.constData(); }
    const QString &message() const noexcept { return m_message; }
    // The name shown before the message, e.g. "KeyNotFoundException".
    virtual QString kindName() const { return QStringLiteral("Unknown error"); }

private:
    QString m_message;
    QByteArray m_utf8;
};

#define BRV_DECLARE_ERROR_KIND(Kind)                                        \
    class Kind : public BrvError                                            \
    {                                                                       \
    public:                                                                 \
        using BrvError::BrvError;                                           \
        QString kindName() const override { return QStringLiteral(#Kind); } \
    };

// A cast to a type the object is not of.
BRV_DECLARE_ERROR_KIND(IllegalCastException)
// A dictionary or registry lookup of a key that is not held.
BRV_DECLARE_ERROR_KIND(KeyNotFoundException)
// Use of an object that does not exist.
BRV_DECLARE_ERROR_KIND(NilObjectException)
// An index outside a container's bounds.
BRV_DECLARE_ERROR_KIND(OutOfBoundsException)
// A failure of the regular-expression service.
BRV_DECLARE_ERROR_KIND(RegExException)
// A failure of the shell service.
BRV_DECLARE_ERROR_KIND(ShellNotRunningException)
// Recursion deeper than the program allows.
BRV_DECLARE_ERROR_KIND(StackOverflowException)
// A value of the wrong type written or read.
BRV_DECLARE_ERROR_KIND(TypeMismatchException)

// A printer that failed: it could not begin the job, start a sheet or finish.
BRV_DECLARE_ERROR_KIND(PrinterException)

#undef BRV_DECLARE_ERROR_KIND

// A print job refused to start a page outside the page range chosen for it;
// the error number is the refused page's number.
class PageOutOfRangeException : public BrvError
{
public:
    explicit PageOutOfRangeException(qint64 pageNumber)
        : BrvError(QStringLiteral("Page out of range.")), m_errorNumber(pageNumber)
    {
    }

    QString kindName() const override { return QStringLiteral("PageOutOfRangeException"); }
    qint64 errorNumber() const noexcept { return m_errorNumber; }

private:
    qint64 m_errorNumber;
};
