#pragma once

#include "randomindex.h"

#include <QString>

#include <memory>
#include <vector>

// The random-consistency-index tables: built once at start-up, read by every
// consistency ratio afterwards.
namespace ZIVUtilities {

// Every table built, in the order of building.
extern std::vector<std::shared_ptr<RandomIndex>> randomIndexList;
// The table in use; none until initialize has run.
extern std::shared_ptr<RandomIndex> globalRI;

// Builds the "Default" table, which becomes the one in use, and the
// "Alonso Lamata" table, in place of any tables built before.
void initialize();
std::shared_ptr<RandomIndex> addRIList(const QString &name, const QString &values);

} // namespace ZIVUtilities
