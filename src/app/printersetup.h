#pragma once

#include <QString>

#include <functional>
#include <memory>

class QPrinter;
class QWidget;

// The one page setup of a run: none until the user first sets one up, then
// the same printer for every later page setup and print job, whatever window
// prints. It lives in memory only.
class PrinterSetup
{
public:
    // The page-setup dialog on the printer, within the parent; true when the
    // user confirmed. Tests script it.
    using Dialog = std::function<bool(QPrinter *printer, QWidget *parent)>;

    explicit PrinterSetup(Dialog pageSetupDialog);
    ~PrinterSetup();

    // The page setup, or none.
    QPrinter *printer() const { return m_printer.get(); }

    // Without force: true at once when a page setup exists; otherwise a new
    // one (72 dots per inch) in the dialog, kept when confirmed and discarded
    // when cancelled. With force the dialog always shows, on the page setup
    // there is or on a new one, which stays even when cancelled. Answers
    // whether the caller may go on.
    bool doPageSetup(bool force, QWidget *parent);

private:
    Dialog m_dialog;
    std::unique_ptr<QPrinter> m_printer;
};
