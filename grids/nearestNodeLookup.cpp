// nearestNodeLookup(G1, G2) -> [positions, distances]: for every node of grid
// 2, the 1-based position in grid 1 of its match and the distance to it.
// Built three times from this source; grid_builds.h says how the builds
// differ, grid_build.h which one this is.

// First: it sets how this build raises.
#include "grid_build.h"

#include "array_bytes.h"
#include "failure.h"
#include "grid_failures.h"
#include "mex_host.h"
#include "nearest_node_walk.h"

#include <limits>

using namespace velmora::grids;
using Count = Build::Count;

namespace {

struct Grid {
    Count rows, columns, nodes;
    const double* values;
};

bool isVector(const mxArray* a) { return mxGetM(a) == 1 || mxGetN(a) == 1; }

// The host's sizes in the build's counts, then the data: a size too wide for
// the counts is refused (only the 32-bit build can meet one), and so is sparse
// storage, whose data do not hold one value per node, and a non-empty grid
// whose data the host could not produce.
Grid gridOf(const mxArray* a, int input) {
    const size_t rows = mxGetM(a), columns = mxGetN(a);
    constexpr size_t countMax = std::numeric_limits<Count>::max();
    if (rows > countMax || columns > countMax) raise(kTooLarge, input);
    const Count nodes = static_cast<Count>(rows * columns);  // a vector: no overflow
    if (mxIsSparse(a) || !velmora::holds(a, nodes, sizeof(double))) raise(kSparse, input);
    const double* values = mxGetPr(a);
    if (nodes != 0 && !values) raise(kUnavailable, input);
    return {static_cast<Count>(rows), static_cast<Count>(columns), nodes, values};
}

mxArray* createOutput(const Grid& shape, const velmora::Failure& notCreated) {
    mxArray* a = mxCreateDoubleMatrix_730(shape.rows, shape.columns, mxREAL);
    if (!a) raise(notCreated);
    return a;
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    if (nrhs != 2) raise(kArgumentCount);
    if (nlhs > 2) raise(kOutputCount);
    for (int input = 1; input <= 2; ++input)
        if (!mxIsDouble(prhs[input - 1])) raise(kNotDouble, input);
    for (int input = 1; input <= 2; ++input)
        if (!isVector(prhs[input - 1])) raise(kNotVector, input);
    const Grid grids[2] = {gridOf(prhs[0], 1), gridOf(prhs[1], 2)};
    if constexpr (Build::testsAscent)
        for (int input = 1; input <= 2; ++input)
            if (!isStrictlyAscending(grids[input - 1].values, grids[input - 1].nodes))
                raise(kNotAscending, input);
    if (grids[0].nodes == 0 && grids[1].nodes != 0) raise(kEmptyGrid1);

    // Slot 2 exists only when two outputs are asked for.
    mxArray* positions = createOutput(grids[1], kOutOfMemory[0]);
    mxArray* distances = nlhs >= 2 ? createOutput(grids[1], kOutOfMemory[1]) : nullptr;

    nearestNodeWalk(grids[0].values, grids[0].nodes, grids[1].values, grids[1].nodes,
                    mxGetPr(positions), distances ? mxGetPr(distances) : nullptr);

    plhs[0] = positions;
    if (distances) plhs[1] = distances;
}
