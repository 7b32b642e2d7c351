#include "zivwindow.h"

#include "appmenu.h"
#include "consoleutilities.h"
#include "snapshotmanager.h"
#include "zivdocument.h"

#include <QAction>
#include <QApplication>

bool ZIVWindow::_FilePrint_Action()
{
    printWithDialogs();
    return true;
}

bool ZIVWindow::_EditTakeSnapshotNow_Action()
{
    m_ssm->addSnapshot(m_doc->getXMLData());
    QApplication::beep();
    return true;
}

bool ZIVWindow::_ConfigureWindowBoth_Action()
{
    checkConfiguration(WindowConfig::Both);
    configureWindow(WindowConfig::Both);
    return true;
}

bool ZIVWindow::_ConfigureWindowMatrix_Action()
{
    checkConfiguration(WindowConfig::Matrix);
    configureWindow(WindowConfig::Matrix);
    return true;
}

bool ZIVWindow::_ConfigureWindowInfo_Action()
{
    checkConfiguration(WindowConfig::Info);
    configureWindow(WindowConfig::Info);
    return true;
}

bool ZIVWindow::_HelpTest_Action()
{
    ConsoleUtilities::showConsole();
    return true;
}
