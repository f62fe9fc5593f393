// scatterSum(target, targetList, source, sourceList):
// target(a) <- source(b) + target(a) for every pair (a, b), in place.
#include "scatter_gateway.h"

using namespace velmora::scatter;

constexpr const Member& kMember = memberOf(Update::sum);

void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    const uint64_t n = requireInputs(kMember, nrhs, prhs);

    mxArray* target = targetOf(kMember, plhs, prhs);
    const auto at = lookupsOf(kMember, target, prhs);
    raiseIfFailed(scatterSum(mxGetPr(target), at[0], at[1], n));
    returnTarget(kMember, plhs, target);
}
