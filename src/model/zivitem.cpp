#include "zivitem.h"

#include "zivdocument.h"

void ZIVItem::cleanUp(ZIVDocument &doc) const
{
    doc.deleteMatrix(child);
    if (alternatesMatrixExits())
        doc.deleteMatrix(alternateMatrix);
}
