#pragma once

#include <QtGlobal>

#include <vector>

class ZIVDocument;

// The synthesis of a decision: the weight of every matrix pushed down from
// the main matrix, then one global priority per alternative. The document
// window's table, the printing of that table and the export all call it.
namespace GlobalPriorities {

// Gives the matrix with that id the weight as its parentAverage and every
// matrix below it, depth first in row order, the weight times the local
// priorities on its path; alternatives matrices take their row's share and
// are not recomputed. Criteria matrices on the way are recomputed when
// marked. A matrix is weighted once even if a damaged document links it
// again, and a link to a matrix that is not registered is passed over. An id
// that is not registered raises KeyNotFoundException.
void propagateAverages(ZIVDocument &doc, qint64 id, double weight);

// One global priority per alternative, in the order of the document's list.
// Normal: the sum over every alternatives matrix reached from the main
// matrix of its parentAverage times the alternative's normal local priority.
// Idealized (normal false): those sums divided by the largest of them,
// unless that is 0. Recomputes the matrices that are marked, sets every
// parentAverage on the way, and never raises for a damaged hierarchy:
// what cannot be reached contributes nothing.
std::vector<double> calculateGlobalPriorities(ZIVDocument &doc, bool normal);

} // namespace GlobalPriorities
