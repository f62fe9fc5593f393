// Nearest-node matching of two grids by one forward walk, over plain arrays:
// no host, no raising. Count is the build's count type.
//
// The walk's rule, for each node x = G2[j] in order, from the cursor c that
// the node before left (0 for the first):
//     r = |x - G1[c]|; while c < N1 - 1 and |x - G1[c + 1]| < r: c = c + 1, r = that
//     positions[j] = c + 1, distances[j] = r.
// Every distance is one subtraction rounded to double, its sign cleared, so r
// is always |x - G1[c]| for the cursor it belongs to: the outcome of a node is
// a function of x and the cursor it starts from, nothing else. The fast walk
// below rests on that.
#ifndef VELMORA_NEAREST_NODE_WALK_H
#define VELMORA_NEAREST_NODE_WALK_H

#include <algorithm>
// Distances use std::abs(double), the compiler's own absolute value: some C
// libraries define fabs as inline x87 code on i386 (MinGW-w64's math.h).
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

// 1-based, exact. Converted from a signed 64-bit value: c + 1 <= N1 is far
// below 2^53, and the signed conversion is one plain instruction on every
// x86-64 (the unsigned one needs AVX-512 or a branch).
template <typename Count>
inline double positionOf(Count c) {
    return static_cast<double>(static_cast<int64_t>(c) + 1);
}

// One node by the walk's rule from cursor c; returns the cursor it stops at,
// its distance in r. Advance only while the next distance is strictly
// smaller: a tie keeps the lower position, a NaN distance stops the walk.
template <typename Count>
inline Count walkNode(const double* g1, Count last, double x, Count c, double& r) {
    r = std::abs(x - g1[c]);
    while (c < last) {
        const double t = std::abs(x - g1[c + 1]);
        if (!(t < r)) break;
        ++c;
        r = t;
    }
    return c;
}

// Nodes [from, to) of grid 2 one after the other from cursor c; returns the
// cursor after the last. Where the cursor's moves follow a pattern (grid 2
// much denser or much sparser than grid 1) the branch is predicted and this
// loop is as fast as any.
template <bool withDistances, typename Count>
Count walkInOrder(const double* g1, Count last, const double* g2, Count from, Count to, Count c,
                  double* positions, double* distances) {
    for (Count j = from; j < to; ++j) {
        double r;
        c = walkNode(g1, last, g2[j], c, r);
        positions[j] = positionOf(c);
        if constexpr (withDistances) distances[j] = r;
    }
    return c;
}

// ---- several stretches of grid 2 side by side --------------------------------
//
// Where the grids are about equally dense, the cursor moves 0, 1, 2 ... steps
// per node at random and the in-order walk mispredicts its loop exit at
// almost every node. Here grid 2 is cut into blocks of kLanes stretches; each
// stretch (a lane) is walked by a step without branches, the lanes in turn,
// so that their chains of load, subtract and compare overlap. Lane 0 of a
// block starts from the cursor the walk really has there; every other lane
// starts from a guess of the cursor that the lane before it will leave, and
// is verified afterwards (see verifyLanes).

constexpr unsigned kLanes = 4;
// Nodes per lane: each verified block makes the next one's lanes four times
// as long, up to kLaneNodes, long enough that the guesses and the branchy ends
// of the lanes cost little.
constexpr uint64_t kFirstLaneNodes = 2048;
constexpr uint64_t kLaneNodes = 8192;
// Below this many nodes per lane the rest of grid 2 is walked in order: a
// grid 2 of fewer than about 2000 nodes costs the in-order walk a few
// microseconds, less than the lanes' guesses, look ahead and ends.
constexpr uint64_t kMinLaneNodes = 512;
// The side-by-side walk is used while grid 1 is at most kDenserGrid1 times
// as dense as grid 2 and grid 2 at most kDenserGrid2 times as dense as grid 1;
// beyond that the in-order walk's branch is predicted (see walkInOrder). Where
// grid 2 is the denser, most of its nodes do not move the cursor at all, and
// the in-order walk is cheap sooner.
constexpr uint64_t kDenserGrid1 = 8;
constexpr uint64_t kDenserGrid2 = 4;
// A block whose repairs walk more than one lane's worth of nodes again (the
// guesses do not hold) ends the side-by-side walk for the rest of the call.

template <typename Count>
struct Lane {
    Count c;    // cursor
    Count j;    // node of grid 2 being walked
    Count end;  // one past the lane's last node
    double x;   // G2[j]
};

// Steps a lane takes ahead at most in one go (see laneStep).
constexpr uint64_t kStepsAhead = 4;

// One step of a lane, without a branch: the walk's test made kStepsAhead
// times at once, from the distances to the cursor's node and to the four
// after it; the cursor advances over the leading run of tests passed. Unless
// all four passed, node j is done and the lane moves on to j + 1; otherwise
// the next step goes on with the same node.
// - Each test needs the one before it: advancing past a node whose test
//   failed would not be the walk. A NaN distance fails every test it is in,
//   so it ends the node, as in walkNode.
// - Every distance is the walk's own: one subtraction of the same two
//   doubles, its sign cleared; the distance stored is that to the node the
//   cursor stops at, computed again.
// - The caller keeps c + kStepsAhead <= N1 - 1, so every node read exists and
//   the walk's test c < N1 - 1 holds for each of the four.
// - positions[j] and distances[j] are written on every step; while node j is
//   still advancing they are overwritten by the next step, and the step that
//   ends node j writes its final values.
template <bool withDistances, typename Count>
inline void laneStep(const double* g1, const double* g2, Lane<Count>& lane, double* positions,
                     double* distances) {
    const double x = lane.x;
    const double* g = g1 + lane.c;
    const double r = std::abs(x - g[0]), t1 = std::abs(x - g[1]), t2 = std::abs(x - g[2]),
                 t3 = std::abs(x - g[3]), t4 = std::abs(x - g[4]);
    const unsigned a1 = t1 < r, a2 = a1 & (t2 < t1), a3 = a2 & (t3 < t2), a4 = a3 & (t4 < t3);
    lane.c += a1 + a2 + a3 + a4;
    positions[lane.j] = positionOf(lane.c);
    if constexpr (withDistances) distances[lane.j] = std::abs(x - g1[lane.c]);
    lane.j += 1 - a4;
    // At the lane's end this reads the node after its last, which is never
    // used; walkBlocks leaves at least one node of grid 2 after every block.
    lane.x = g2[lane.j];
}

// The lanes in turn, one step each, while every lane has nodes left and room
// ahead in grid 1. The lanes are local values, so that they live in
// registers.
template <bool withDistances, typename Count>
void walkLanes(const double* g1, Count last, const double* g2, Lane<Count>* lanes,
               double* positions, double* distances) {
    static_assert(kLanes == 4, "four lanes, written out");
    Lane<Count> a = lanes[0], b = lanes[1], c = lanes[2], d = lanes[3];
    // A step moves j by at most one and c by at most kStepsAhead: with two
    // nodes left and room for two steps ahead, two rounds are safe.
    constexpr Count room = 2 * kStepsAhead;
    while ((a.j + 1 < a.end) & (b.j + 1 < b.end) & (c.j + 1 < c.end) & (d.j + 1 < d.end) &
           (a.c + room <= last) & (b.c + room <= last) & (c.c + room <= last) &
           (d.c + room <= last)) {
        for (int round = 0; round < 2; ++round) {
            laneStep<withDistances>(g1, g2, a, positions, distances);
            laneStep<withDistances>(g1, g2, b, positions, distances);
            laneStep<withDistances>(g1, g2, c, positions, distances);
            laneStep<withDistances>(g1, g2, d, positions, distances);
        }
    }
    lanes[0] = a;
    lanes[1] = b;
    lanes[2] = c;
    lanes[3] = d;
}

// The cursor that the in-order walk leaves after node x, guessed from the
// grid alone: the first node of grid 1 from `from` on that is not below x,
// or the one before it when that is strictly nearer, as the walk would choose
// on an ascending grid 1 with exact distances. A gallop then a bisection,
// each index inside [from, N1): on a grid out of order, or with NaN, the guess
// is merely wrong, and verifyLanes repairs it.
template <typename Count>
Count guessCursor(const double* g1, Count n1, Count from, double x) {
    uint64_t lo = from, hi;
    if (!(g1[lo] < x)) {
        hi = lo;
    } else {
        uint64_t stride = 1;
        while (stride < n1 - lo && g1[lo + stride] < x) {
            lo += stride;
            stride *= 2;
        }
        hi = stride < n1 - lo ? lo + stride : uint64_t{n1};
        // g1[lo] < x, and hi is N1 or a node not below x.
        while (hi - lo > 1) {
            const uint64_t mid = lo + (hi - lo) / 2;
            if (g1[mid] < x) lo = mid;
            else hi = mid;
        }
    }
    if (hi == n1) return static_cast<Count>(n1 - 1);
    if (hi > from && !(std::abs(x - g1[hi]) < std::abs(x - g1[hi - 1])))
        return static_cast<Count>(hi - 1);
    return static_cast<Count>(hi);
}

// Lane s > 0 was walked from a guessed cursor; the true one is the cursor lane
// s - 1 leaves once it is itself correct. Equal: the lane's results are the
// walk's. Not equal: its nodes are walked again in order from the true cursor
// until one ends at the cursor the guessed walk had there (read back from
// positions, which holds c + 1 exactly); from that node on both walks are in
// the same state, so the rest of the lane stands. Returns the cursor after
// the block, and adds the nodes walked again to `repaired`.
template <bool withDistances, typename Count>
Count verifyLanes(const double* g1, Count last, const double* g2, const Lane<Count>* lanes,
                  const Count* starts, const Count* guesses, double* positions,
                  double* distances, uint64_t& repaired) {
    Count c = lanes[0].c;
    for (unsigned s = 1; s < kLanes; ++s) {
        if (c == guesses[s]) {
            c = lanes[s].c;
            continue;
        }
        bool joined = false;
        for (Count j = starts[s]; j < lanes[s].end; ++j) {
            double r;
            c = walkNode(g1, last, g2[j], c, r);
            ++repaired;
            if (positions[j] == positionOf(c)) {
                joined = true;
                break;
            }
            positions[j] = positionOf(c);
            if constexpr (withDistances) distances[j] = r;
        }
        if (joined) c = lanes[s].c;
    }
    return c;
}

// True when the nodes [from, to) ascend, each one greater than the one before
// it (`strictly`) or not less; a NaN fails. Without a branch, so that it
// vectorizes: a cheap look at the data before guessing on it.
template <bool strictly>
bool ascends(const double* g, uint64_t from, uint64_t to) {
    bool fails = false;
    for (uint64_t k = from + 1; k < to; ++k)
        fails |= strictly ? !(g[k] > g[k - 1]) : !(g[k] >= g[k - 1]);
    return !fails;
}

// Whether the guesses can hold on the first block of `nodes` nodes of grid 2:
// grid 2 not descending there and grid 1 strictly ascending as far as that
// block reaches, neither with NaN. Grids out of order, with equal nodes in
// grid 1 or NaN then go to the in-order walk at the cost of this look alone.
// (Later blocks are judged by their repairs.)
template <typename Count>
bool guessesCanHold(const double* g1, Count n1, const double* g2, uint64_t nodes) {
    if (!ascends<false>(g2, 0, nodes)) return false;
    const uint64_t reach = guessCursor(g1, n1, Count{0}, g2[nodes - 1]);
    return ascends<true>(g1, 0, reach + 1);
}

// Grid 2 in blocks of lanes, then what is left in order. Correct on any
// input (the verification sees to it); fast where the guesses hold.
template <bool withDistances, typename Count>
void walkBlocks(const double* g1, Count n1, const double* g2, Count n2, Count b, Count c,
                double* positions, double* distances) {
    // c: the cursor before node b, where the next block starts.
    const Count last = n1 - 1;
    // At least one node of grid 2 is left after every block (see laneStep).
    uint64_t length = b < n2 ? std::min<uint64_t>(kFirstLaneNodes, (n2 - b - 1) / kLanes) : 0;
    while (length >= kMinLaneNodes) {
        Lane<Count> lanes[kLanes];
        Count starts[kLanes], guesses[kLanes];
        for (unsigned s = 0; s < kLanes; ++s) {
            starts[s] = static_cast<Count>(b + s * length);
            guesses[s] = s == 0 ? c : guessCursor(g1, n1, guesses[s - 1], g2[starts[s] - 1]);
            lanes[s] = {guesses[s], starts[s], static_cast<Count>(starts[s] + length),
                        g2[starts[s]]};
        }
        walkLanes<withDistances>(g1, last, g2, lanes, positions, distances);
        // The lanes still walking finish in order; a lane stopped inside a node
        // resumes it from its cursor, which is all the node's state.
        for (Lane<Count>& lane : lanes)
            if (lane.j < lane.end)
                lane.c = walkInOrder<withDistances>(g1, last, g2, lane.j, lane.end, lane.c,
                                                    positions, distances);
        uint64_t repaired = 0;
        c = verifyLanes<withDistances>(g1, last, g2, lanes, starts, guesses, positions,
                                       distances, repaired);
        b = static_cast<Count>(b + kLanes * length);
        if (repaired > length) break;
        length = std::min<uint64_t>({length * 4, kLaneNodes, (n2 - b - 1) / kLanes});
    }
    walkInOrder<withDistances>(g1, last, g2, b, n2, c, positions, distances);
}

// Nodes of grid 2 walked in order before the walk chooses its way, and the
// share of them (one in kIrregularShare) whose cursor move must differ from
// the move of the node before for the lanes to pay: where the moves repeat
// (grid 2 on the midpoints of grid 1, one value throughout, grids out of
// order whose cursor has run ahead) the in-order walk's branch is predicted.
constexpr uint64_t kProbeNodes = 512;
constexpr uint64_t kIrregularShare = 8;

// The first kProbeNodes nodes in order, counting the nodes whose cursor move
// differs from that of the node before; returns the cursor after them.
template <bool withDistances, typename Count>
Count probeInOrder(const double* g1, Count last, const double* g2, double* positions,
                   double* distances, uint64_t& changes) {
    Count c = 0, move = 0;
    for (Count j = 0; j < kProbeNodes; ++j) {
        double r;
        const Count next = walkNode(g1, last, g2[j], c, r);
        changes += next - c != move;
        move = next - c;
        c = next;
        positions[j] = positionOf(c);
        if constexpr (withDistances) distances[j] = r;
    }
    return c;
}

template <bool withDistances, typename Count>
void walk(const double* g1, Count n1, const double* g2, Count n2, double* positions,
          double* distances) {
    const bool alikeDensity = n1 / kDenserGrid1 <= n2 && n2 / kDenserGrid2 <= n1;
    if (alikeDensity && n2 > kLanes * kMinLaneNodes) {
        // In 64-bit counts whatever the build's: every cursor and node number
        // is below N1 or N2 in either width, and the narrower one would cost
        // the lanes registers they need (and conversions).
        uint64_t changes = 0;
        const uint64_t c = probeInOrder<withDistances, uint64_t>(g1, n1 - 1, g2, positions,
                                                                 distances, changes);
        if (changes * kIrregularShare >= kProbeNodes &&
            guessesCanHold(g1, n1, g2, std::min<uint64_t>(kLanes * kFirstLaneNodes, n2)))
            walkBlocks<withDistances, uint64_t>(g1, n1, g2, n2, kProbeNodes, c, positions,
                                                distances);
        else
            walkInOrder<withDistances, uint64_t>(g1, n1 - 1, g2, kProbeNodes, n2, c, positions,
                                                 distances);
    } else {
        // In the pointer's width whatever the build's count: every cursor is
        // below N1, so the increment never wraps in either, and a narrower
        // cursor than the pointer costs clang's loop a conversion on the path
        // every next node waits for.
        walkInOrder<withDistances, size_t>(g1, static_cast<size_t>(n1) - 1, g2, size_t{0},
                                           static_cast<size_t>(n2), size_t{0}, positions,
                                           distances);
    }
}

}  // namespace detail

// For each node x = G2[j]: positions[j] = c + 1 and distances[j] = |x - G1[c]|,
// c the cursor after walking forward while |x - G1[c + 1]| < |x - G1[c]|.
// distances may be null (not wanted). Grid 1 must hold a node when grid 2
// does; with no node in either, nothing is read or written. Whichever way the
// nodes are walked, the outputs are those of the in-order walk, bit for bit.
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
