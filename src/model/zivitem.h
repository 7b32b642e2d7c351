#pragma once

#include <QMetaType>
#include <QString>

class XmlElementWriter;
class XmlElementReader;
class ZIVDocument;

// One row of a comparison matrix. A row of a criteria matrix links exactly one
// matrix below it: a submatrix (`child` > 0) or an alternatives matrix
// (`alternateMatrix` < 0); rows of an alternatives matrix link nothing.
//
// Every field carries the "undo" tag: an undo copy captures and restores them.
class ZIVItem
{
    Q_GADGET
    Q_CLASSINFO("undo", "id,child,name,notes,alternateMatrix")
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(qint64 child MEMBER child)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString notes MEMBER notes)
    Q_PROPERTY(qint64 alternateMatrix MEMBER alternateMatrix)

public:
    // Writes the row's attributes into its "matrix_row" element.
    void save(XmlElementWriter &xml) const;
    // Reads the row's fields from the "matrix_row" element the reader stands
    // on; a number beyond 64 bits raises OutOfBoundsException.
    void load(const XmlElementReader &element);
    // Developer check: true, after one line to the log, unless the row links
    // exactly one of a submatrix and an alternatives matrix.
    bool integrityTest() const;
    // Removes the matrices this row links from the document's registry.
    void cleanUp(ZIVDocument &doc) const;
    bool alternatesMatrixExits() const { return alternateMatrix < 0; }
    qint64 getAlternateMatrixId() const { return alternateMatrix; }
    // The row's name as a quoted field of the delimited export.
    QString getExportData() const;

    qint64 id = 0;
    qint64 child = 0;
    QString name;
    QString notes;
    qint64 alternateMatrix = 0;
};
