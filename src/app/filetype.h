#pragma once

#include <QString>

// One file type the program registers: what its choosers filter by and the
// codes a saved file carries.
struct FileType
{
    QString name;          // the name filters refer to, e.g. "ZIV"
    QString extensions;    // with its leading ".", e.g. ".brvd"
    QString macType;       // four-character type code
    QString macCreator;    // four-character creator code
    QString mimeType;
    bool imported = false;
    QString conformsTo;
    QString description;   // what a file chooser calls files of this type

    // The chooser filter of this type alone: "description (*.ext)".
    QString filter() const { return description + QStringLiteral(" (*") + extensions + QLatin1Char(')'); }
};
