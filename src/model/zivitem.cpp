#include "zivitem.h"

#include "consoleutilities.h"
#include "documenttext.h"
#include "xmlelementreader.h"
#include "zivdocument.h"
#include "zivutilitiesexport.h"

#include <QXmlStreamWriter>

void ZIVItem::save(QXmlStreamWriter &xml) const
{
    xml.writeAttribute(QStringLiteral("item_child"), DocumentText::integerText(child));
    xml.writeAttribute(QStringLiteral("item_id"), DocumentText::integerText(id));
    xml.writeAttribute(QStringLiteral("item_name"), DocumentText::toBase64(name, true));
    xml.writeAttribute(QStringLiteral("item_notes"), DocumentText::toBase64(notes, false));
}

void ZIVItem::load(const XmlElementReader &element)
{
    child = DocumentText::readInteger(element.attribute(QLatin1StringView("item_child")));
    id = DocumentText::readInteger(element.attribute(QLatin1StringView("item_id")));
    name = DocumentText::fromBase64(element.attribute(QLatin1StringView("item_name")));
    notes = DocumentText::fromBase64(element.attribute(QLatin1StringView("item_notes")));
}

bool ZIVItem::integrityTest() const
{
    const bool alternativesOnly = alternateMatrix < 0 && child < 1;
    const bool submatrixOnly = alternateMatrix >= 0 && child >= 1;
    if (alternativesOnly || submatrixOnly)
        return false;
    ConsoleUtilities::prt(QStringLiteral("Child and alternatives matrices defined incorrectly."));
    return true;
}

void ZIVItem::cleanUp(ZIVDocument &doc) const
{
    doc.deleteMatrix(child);
    if (alternatesMatrixExits())
        doc.deleteMatrix(alternateMatrix);
}

QString ZIVItem::getExportData() const
{
    return ZIVUtilities::formatExport(name);
}
