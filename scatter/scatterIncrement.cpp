// scatterIncrement(target, targetList): target(a) <- target(a) + 1.0 for every
// position a of the list, in place.
#include "scatter_gateway.h"

using namespace velmora::scatter;

void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    requireArgumentCount(nrhs, 2);
    const uint64_t n = elementCount(prhs[1]);
    requireValueData(prhs, {1});
    requireListData(prhs, {2});

    mxArray* target = unshareTarget(prhs);
    raiseIfFailed(scatterStep(mxGetPr(target), lookup(target, prhs[1]), n, 1.0));
    returnTarget(plhs, target);
}
