// scatterSum(target, targetList, source, sourceList):
// target(a) <- source(b) + target(a) for every pair (a, b), in place.
#include "scatter_gateway.h"

using namespace velmora::scatter;

void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    requireArgumentCount(nrhs, 4);
    const uint64_t n = requireSameCounts(prhs, {4});
    requireValueData(prhs, {1, 3});
    requireListData(prhs, {2, 4});

    mxArray* target = unshareTarget(prhs);
    raiseIfFailed(scatterSum(mxGetPr(target), lookup(target, prhs[1]),
                             lookup(prhs[2], prhs[3]), n));
    returnTarget(plhs, target);
}
