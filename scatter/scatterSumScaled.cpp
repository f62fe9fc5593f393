// scatterSumScaled(target, targetList, source, sourceList, weights):
// a copy of target with copy(a) <- (source(b) * weights(k)) + copy(a) for
// every pair k; target itself is left untouched.
#include "scatter_gateway.h"

using namespace velmora::scatter;

constexpr const Member& kMember = memberOf(Update::sumScaled);

void mexfilerequiredapiversion(unsigned int* release, unsigned int* interfaceVersion) {
    *release = 0x2018B;
    *interfaceVersion = 0x07300000;
}

void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    const uint64_t n = requireInputs(kMember, nrhs, prhs);

    // The copy stands in slot 1 before the loop.
    mxArray* copy = targetOf(kMember, plhs, prhs);
    const auto at = lookupsOf(kMember, copy, prhs);
    raiseIfFailed(scatterSumScaled(mxGetPr(copy), at[0], at[1], weightsOf(kMember, prhs), n));
    returnTarget(kMember, plhs, copy);
}
