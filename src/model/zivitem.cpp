/*
 * Writes one matrix row to the attributes of its XML element and reads it back, checks its links,
 * and unregisters the matrices it links when the row goes. save and load use the same four
 * attributes, so child, id, name and notes survive a round trip; alternateMatrix is not among them
 * and is set by ZIVMatrix::load instead.
 */
#include "zivitem.h"

#include "consoleutilities.h"
#include "documenttext.h"
#include "xmlelementreader.h"
#include "zivdocument.h"
#include "zivutilitiesexport.h"

#include "xmlelementwriter.h"

void ZIVItem::save(XmlElementWriter &xml) const
{
    xml.writeAttribute(QLatin1StringView("item_child"), DocumentText::integerText(child));
    xml.writeAttribute(QLatin1StringView("item_id"), DocumentText::integerText(id));
    xml.writeBase64Attribute(QLatin1StringView("item_name"), name, true);
    xml.writeBase64Attribute(QLatin1StringView("item_notes"), notes, false);
}

void ZIVItem::load(const XmlElementReader &element)
{
    child = DocumentText::readInteger(element.attribute(QLatin1StringView("item_child")));
    id = DocumentText::readInteger(element.attribute(QLatin1StringView("item_id")));
    name = element.base64Attribute(QLatin1StringView("item_name"));
    notes = element.base64Attribute(QLatin1StringView("item_notes"));
}

bool ZIVItem::integrityTest() const
{
    // Example: child 0 with alternateMatrix -4 passes, and so does child 5 with alternateMatrix 0;
    // child 5 with -4, or child 0 with 0, logs and answers true.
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
