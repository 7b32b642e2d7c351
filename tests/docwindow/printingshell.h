#pragma once

#include "windowshell.h"

#include <QPrinter>

#include <memory>

// Stands in for the application: a page setup that may or may not exist yet,
// and page-setup and print dialogs that answer as the test says, counting how
// often they were shown.
class PrintingShell final : public WindowShell
{
public:
    void trackWindow(ZIVWindow *) override {}
    void releaseWindow(ZIVWindow *) override {}
    ZIVWindow *windowForFile(const QString &) const override { return nullptr; }
    qint64 prefNumericDisplay() const override { return 0; }
    bool appQuitting() const override { return false; }
    QString fileTypeFilter(const QString &typeName) const override { return defaultFileTypeFilter(typeName); }

    QPrinter *printer() override { return m_setUp ? m_printer.get() : nullptr; }
    bool doPageSetup(bool force, QWidget *) override
    {
        if (m_setUp && !force)
            return true;
        ++pageSetupsShown;
        m_setUp = m_setUp || confirmPageSetup;
        return confirmPageSetup;
    }
    bool printDialog(QPrinter *, QWidget *) override
    {
        ++printDialogsShown;
        return confirmPrint;
    }

    void usePrinter(std::unique_ptr<QPrinter> printer, bool alreadySetUp)
    {
        m_printer = std::move(printer);
        m_setUp = alreadySetUp;
    }

    bool confirmPageSetup = true;
    bool confirmPrint = true;
    int pageSetupsShown = 0;
    int printDialogsShown = 0;

private:
    std::unique_ptr<QPrinter> m_printer;
    bool m_setUp = false;
};
