#pragma once

#include <QString>

// The field texts of the delimited export. Numbers are written with a point
// whatever the user's regional settings, so a file reads the same everywhere.
namespace ZIVUtilities {

// A number between double quotes, the quotes part of the text: three
// decimals without a leading zero ("1.000", ".200", ".000"); with percent,
// the number times one hundred with one decimal and a percent sign
// ("52.5%", ".4%").
QString formatNumber(double value, bool percent);
// Appends formatNumber's text, sparing the large exports a temporary string
// per cell.
void appendNumber(QString &text, double value, bool percent);

// The text between double quotes with every double quote inside doubled;
// nothing else is escaped.
QString formatExport(const QString &text);
// Appends formatExport's text of the field.
void appendExport(QString &text, const QString &field);

// What ends a line of an export file: the platform's own line ending.
QString exportLineEnding();

} // namespace ZIVUtilities
