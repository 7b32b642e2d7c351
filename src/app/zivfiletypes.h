#pragma once

#include "filetype.h"

#include <QString>
#include <QStringList>

#include <memory>

// The file types of the program: "ZIV" documents (".brvd") and the "CSV" and
// "TAB" exports, registered once at start-up, in that order.
namespace ZIVFileTypes {

// Creates the three types and registers each once all of its values are set.
// Later calls change nothing.
void _Initialize();

// The registered types, the same object on every call; none before
// _Initialize.
std::shared_ptr<const FileType> ZIV();
std::shared_ptr<const FileType> CSV();
std::shared_ptr<const FileType> TAB();

// The open chooser's filter: "ZIV;CSV;TAB;".
QString All();

// The chooser filter for types named as All names them ("ZIV;CSV;" or a single
// "ZIV"): with more than one type, first one entry for all of them, then one
// per type. Names not registered are skipped; none registered gives the empty
// text (every file).
QString chooserFilter(const QString &typeNames);

} // namespace ZIVFileTypes
