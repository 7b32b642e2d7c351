#pragma once

#include "enhancedcheckbox.h"
#include "errors.h"
#include "iconbevelbutton.h"
#include "unifiedlistbox.h"
#include "zivwindow.h"

#include <QMenuBar>
#include <QPointer>
#include <QtTest>

#include <memory>

// Opens document windows for the tests and closes what they leave open.
class WindowFixture
{
public:
    ~WindowFixture()
    {
        for (const QPointer<ZIVWindow> &window : std::as_const(m_windows))
            delete window.data();
    }

    ZIVWindow *open(std::shared_ptr<ZIVDocument> document = nullptr)
    {
        ZIVWindow *window = BaseWindow::create<ZIVWindow>(std::move(document));
        m_windows.append(window);
        return window;
    }

    // Gives the window's content area that size, as a user's resize would.
    static void resizeContent(ZIVWindow *window, int width, int height)
    {
        window->resize(width, height + window->contentWidget()->y());
        QCoreApplication::processEvents();
        QCOMPARE(window->contentWidget()->size(), QSize(width, height));
    }

private:
    QList<QPointer<ZIVWindow>> m_windows;
};
