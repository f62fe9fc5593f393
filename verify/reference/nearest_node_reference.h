// The nearest-node walk written plainly, node by node and step by step, as
// the reference every faster walk must equal bit for bit: the lookup's
// reference (grid_reference.h), the differential tests and the benchmarks use
// this one copy. Plain arrays only, so that a plug-in built for the
// benchmarks can take it in place of its fast walk.
#ifndef VELMORA_NEAREST_NODE_REFERENCE_H
#define VELMORA_NEAREST_NODE_REFERENCE_H

#include <cmath>
#include <cstdint>

namespace velmora::reference {

// For each node x = G2[j], from the cursor c the node before left (0 for the
// first): r = |x - G1[c]|; while c < N1 - 1 and |x - G1[c + 1]| < r, advance.
// positions[j] = c + 1, distances[j] = r (distances may be null). N1 > 0
// when N2 > 0.
template <typename Count>
void referenceNearestNodeWalk(const double* g1, Count n1, const double* g2, Count n2,
                              double* positions, double* distances) {
    Count c = 0;
    for (Count j = 0; j < n2; ++j) {
        const double x = g2[j];
        double r = std::fabs(x - g1[c]);
        while (c + 1 < n1) {
            const double t = std::fabs(x - g1[c + 1]);
            if (!(t < r)) break;
            ++c;
            r = t;
        }
        positions[j] = static_cast<double>(static_cast<int64_t>(c) + 1);
        if (distances) distances[j] = r;
    }
}

}  // namespace velmora::reference

#endif
