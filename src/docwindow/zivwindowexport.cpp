#include "zivwindow.h"

#include "exporttext.h"
#include "exportwindow.h"
#include "footertextwindow.h"
#include "modalrunner.h"
#include "qsdialogs.h"
#include "wholefile.h"
#include "windowshell.h"
#include "zivdocument.h"
#include "zivgridlistbox.h"

#include <QLineEdit>

bool ZIVWindow::exportData(const QString &file, const QString &separator, bool allMatrices)
{
    // The whole text first: a fault while building it leaves the file alone.
    // The current display is the comparison grid while the grid shows, and
    // the global priorities otherwise, also when the Info arrangement hides
    // the grid itself.
    QString text;
    if (allMatrices)
        text = getAllExportData(separator);
    else if (!ZIVGrid()->isHidden() && m_currentMatrix)
        text = m_currentMatrix->getExportData(separator);
    else
        text = getGlobalPrioritiesExportData(separator);

    const bool written = WholeFile::write(file, text.toUtf8());
    if (!written)
        QSDialogs::showError(QStringLiteral("Unable to save the file."), QString(), this);
    return written;
}

QString ZIVWindow::getAllExportData(const QString &separator)
{
    return ExportText::allMatrices(*m_doc, m_numericDisplayNormal, separator);
}

QString ZIVWindow::getGlobalPrioritiesExportData(const QString &separator)
{
    return ExportText::globalPrioritiesBlock(*m_doc, m_numericDisplayNormal, separator);
}

bool ZIVWindow::_ModuleFooterText_Action()
{
    FooterTextWindow sheet(m_doc->getFooterText(), this);
    sheet.Event_Open();
    ModalRunner::run(&sheet);
    if (!sheet.result())
        return true;
    const QString text = sheet.FooterTextField()->text();
    if (text != m_doc->getFooterText()) {
        // The footer text is saved with the document, so closing must ask.
        m_doc->setFooterText(text);
        setDirtyState(true);
    }
    return true;
}

bool ZIVWindow::_ExportCSV_Action()
{
    exportCommand(QStringLiteral("CSV"), QStringLiteral("CSV"), QStringLiteral("untitled.csv"), QStringLiteral(","));
    return true;
}

bool ZIVWindow::_ExportTabbedText_Action()
{
    exportCommand(QStringLiteral("Tabbed Text"), QStringLiteral("TAB"), QStringLiteral("untitled.tab"),
                  QStringLiteral("\t"));
    return true;
}

void ZIVWindow::exportCommand(const QString &formatName, const QString &fileType, const QString &proposedName,
                              const QString &separator)
{
    ExportWindow sheet(formatName, this);
    sheet.Event_Open();
    ModalRunner::run(&sheet);
    if (!sheet.result())
        return;
    const std::optional<QString> file =
        QSDialogs::saveAsDialogSheet(this, proposedName, WindowShell::instance().fileTypeFilter(fileType));
    if (!file)
        return;
    exportData(*file, separator, sheet.allMatrices());
}
