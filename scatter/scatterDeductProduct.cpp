// scatterDeductProduct(G, gList, J, jList, h, hList):
// G(a) <- G(a) - (h(c) * J(b)) for every pair (a, b, c), in place. An invalid
// pair prints its positions and the bounds before the call fails.
#include "scatter_gateway.h"

using namespace velmora::scatter;

constexpr const Member& kMember = memberOf(Update::deductProduct);

void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    const uint64_t n = requireInputs(kMember, nrhs, prhs);

    mxArray* target = targetOf(kMember, plhs, prhs);
    const auto at = lookupsOf(kMember, target, prhs);
    const Outcome outcome = scatterDeductProduct(mxGetPr(target), at[0], at[1], at[2], n);
    if (const velmora::Failure* failure = failureOf(outcome)) {
        // Printed as signed 32-bit numbers: 2^31 and more print negative.
        const auto show = [](uint32_t v) { return static_cast<int>(static_cast<int32_t>(v)); };
        // "\n, indh" is the line's fixed text, break before the comma included: not a typo.
        mexPrintf("indG = %i, numG = %i, indJ = %i, numJ = %i\n, indh = %i, numh = %i",
                  show(outcome.raw[0]), show(at[0].bound), show(outcome.raw[1]),
                  show(at[1].bound), show(outcome.raw[2]), show(at[2].bound));
        raise(*failure);
    }
    returnTarget(kMember, plhs, target);
}
