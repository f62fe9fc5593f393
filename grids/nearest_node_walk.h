// Nearest-node matching of two grids by one forward walk, over plain arrays:
// no host, no raising. Count is the build's count type.
#ifndef VELMORA_NEAREST_NODE_WALK_H
#define VELMORA_NEAREST_NODE_WALK_H

#include <cmath>
#include <cstdint>

namespace velmora::grids {

// True when every node is greater than the one before it; a pair with a NaN
// is not "less than or equal" and passes.
template <typename Count>
bool isStrictlyAscending(const double* grid, Count nodes) {
    for (Count k = 1; k < nodes; ++k)
        if (grid[k] <= grid[k - 1]) return false;
    return true;
}

namespace detail {

template <bool withDistances, typename Count>
void walk(const double* g1, Count n1, const double* g2, Count n2, double* positions,
          double* distances) {
    const Count last = n1 - 1;
    Count c = 0;  // match cursor: carries over from node to node, never decreases
    for (Count j = 0; j < n2; ++j) {
        const double x = g2[j];
        double r = std::fabs(x - g1[c]);
        // Advance only while the next distance is strictly smaller: a tie keeps
        // the lower position, a NaN distance stops the walk for this node.
        while (c < last) {
            const double t = std::fabs(x - g1[c + 1]);
            if (!(t < r)) break;
            ++c;
            r = t;
        }
        // 1-based, exact. Converted from a signed 64-bit value: c + 1 <= N1 is far
        // below 2^53, and the signed conversion is one plain instruction on
        // every x86-64 (the unsigned one needs AVX-512 or a branch).
        positions[j] = static_cast<double>(static_cast<int64_t>(c + 1));
        if constexpr (withDistances) distances[j] = r;
    }
}

}  // namespace detail

// For each node x = G2[j]: positions[j] = c + 1 and distances[j] = |x - G1[c]|,
// c the cursor after walking forward while |x - G1[c + 1]| < |x - G1[c]|.
// Every distance is one subtraction rounded to double, its sign cleared.
// distances may be null (not wanted). Grid 1 must hold a node when grid 2
// does; with no node in either, nothing is read or written.
template <typename Count>
void nearestNodeWalk(const double* g1, Count n1, const double* g2, Count n2,
                     double* positions, double* distances) {
    if (n1 == 0 || n2 == 0) return;
    if (distances)
        detail::walk<true>(g1, n1, g2, n2, positions, distances);
    else
        detail::walk<false>(g1, n1, g2, n2, positions, distances);
}

}  // namespace velmora::grids

#endif
