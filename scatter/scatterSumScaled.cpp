// scatterSumScaled(target, targetList, source, sourceList, weights):
// a copy of target with copy(a) <- (source(b) * weights(k)) + copy(a) for
// every pair k; target itself is left untouched.
#include "scatter_gateway.h"

using namespace velmora::scatter;

void mexfilerequiredapiversion(unsigned int* release, unsigned int* interfaceVersion) {
    *release = 0x2018B;
    *interfaceVersion = 0x07300000;
}

void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    requireArgumentCount(nrhs, 5);
    const uint64_t n = requireSameCounts(prhs, {4, 5});
    requireValueData(prhs, {1, 3});
    requireListData(prhs, {2, 4});
    requireWeightData(prhs, 5, n);

    // The copy stands in slot 1 before the loop, so a failure at pair k
    // leaves it there with pairs 1 .. k-1 applied.
    mxArray* copy = mxDuplicateArray(prhs[0]);
    if (!copy) raise(kCannotCreate);
    plhs[0] = copy;
    raiseIfFailed(scatterSumScaled(mxGetPr(copy), lookup(copy, prhs[1]),
                                   lookup(prhs[2], prhs[3]), mxGetPr(prhs[4]), n));
}
