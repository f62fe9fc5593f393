// scatterDeductScaledProduct(G, gList, J, jList, weights, h, hList):
// G(a) <- G(a) - ((h(c) * J(b)) * weights(k)) for every pair k, in place.
#include "scatter_gateway.h"

using namespace velmora::scatter;

constexpr const Member& kMember = memberOf(Update::deductScaledProduct);

void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    const uint64_t n = requireInputs(kMember, nrhs, prhs);

    mxArray* target = targetOf(kMember, plhs, prhs);
    const auto at = lookupsOf(kMember, target, prhs);
    raiseIfFailed(scatterDeductScaledProduct(mxGetPr(target), at[0], at[1],
                                             weightsOf(kMember, prhs), at[2], n));
    returnTarget(kMember, plhs, target);
}
