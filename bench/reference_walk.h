// Forced in front of grids/nearestNodeLookup.cpp (-include) for the
// benchmarks' second build of the lookup: the same gateway, its walk replaced
// by the plain reference walk, so that a whole call with the fast walk and
// one with the reference walk are measured side by side. Never a deliverable.
#ifndef VELMORA_BENCH_REFERENCE_WALK_H
#define VELMORA_BENCH_REFERENCE_WALK_H

#include "nearest_node_reference.h"
#include "nearest_node_walk.h"  // its include guard keeps the gateway's include out

template <typename Count>
void referenceWalkInGateway(const double* g1, Count n1, const double* g2, Count n2,
                            double* positions, double* distances) {
    if (n1 == 0 || n2 == 0) return;
    velmora::reference::referenceNearestNodeWalk(g1, n1, g2, n2, positions, distances);
}

#define nearestNodeWalk referenceWalkInGateway

#endif
