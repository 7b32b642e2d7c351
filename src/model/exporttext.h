#pragma once

#include <QString>

class ZIVDocument;

// The document-wide texts of the delimited export, built from the document
// alone so that the window's export and its tests share one builder. Fields
// are joined by the separator and lines by the platform's line ending.
namespace ExportText {

// The global priorities block: "Global Priorities", the heading line, then
// one line per alternative with its global priority in the numeric mode
// (normal or idealized), quoted in the program's number format. No line
// ending after the last line.
QString globalPrioritiesBlock(ZIVDocument &doc, bool normal, const QString &separator);

// The global priorities block, then the block of every registered matrix in
// registry order, each block followed by an empty line; the text ends with
// one line ending. Raises what a matrix's block raises.
QString allMatrices(ZIVDocument &doc, bool normal, const QString &separator);

} // namespace ExportText
