#pragma once

#include "basewindow.h"
#include "zivdocument.h"
#include "zivutilitiesmodel.h"
#include "zivwindow.h"

#include <QPointer>

#include <memory>

// A small decision for the window's synthesis and export: alternatives A
// and B; Main: X (0.8) and Y (0.2); X's alternatives at (0.75, 0.25), Y's
// without judgements. Global priorities: A 0.7, B 0.3 (idealized 1 and 3/7).
namespace SynthesisFixture {

inline std::shared_ptr<ZIVDocument> smallDecision()
{
    ZIVUtilities::initialize();
    auto doc = std::make_shared<ZIVDocument>();
    doc->alternatives = {QStringLiteral("A"), QStringLiteral("B")};
    ZIVMatrix &main = *doc->getMatrix(0);
    main.addItem(QStringLiteral("X"), doc->getNewID(), QString());
    main.addItem(QStringLiteral("Y"), doc->getNewID(), QString());
    main.setValue(0, 1, 4);
    doc->addAlternativeMatrix(main, 0)->setValue(0, 1, 3);
    doc->addAlternativeMatrix(main, 1);
    return doc;
}

// The window on the document, shown so that visibility means something; it
// closes (and deletes itself) when the test ends.
struct Window
{
    explicit Window(std::shared_ptr<ZIVDocument> doc)
        : window(BaseWindow::create<ZIVWindow>(std::move(doc)))
    {
        window->show();
    }
    ~Window()
    {
        if (window) {
            window->setDirtyState(false);
            window->close();
            delete window;
        }
    }
    ZIVWindow *operator->() const { return window; }
    ZIVWindow *get() const { return window; }

    QPointer<ZIVWindow> window;
};

} // namespace SynthesisFixture
