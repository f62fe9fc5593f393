// scatterDeductScaledProduct(G, gList, J, jList, weights, h, hList):
// G(a) <- G(a) - ((h(c) * J(b)) * weights(k)) for every pair k, in place.
#include "scatter_gateway.h"

using namespace velmora::scatter;

void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    requireArgumentCount(nrhs, 7);
    const uint64_t n = requireSameCounts(prhs, {4, 5, 7});
    requireValueData(prhs, {1, 3, 6});
    requireListData(prhs, {2, 4, 7});
    requireWeightData(prhs, 5, n);

    mxArray* target = unshareTarget(prhs);
    raiseIfFailed(scatterDeductScaledProduct(mxGetPr(target), lookup(target, prhs[1]),
                                             lookup(prhs[2], prhs[3]), mxGetPr(prhs[4]),
                                             lookup(prhs[5], prhs[6]), n));
    returnTarget(plhs, target);
}
