// scatterDeductProduct(G, gList, J, jList, h, hList):
// G(a) <- G(a) - (h(c) * J(b)) for every pair (a, b, c), in place. An invalid
// pair prints its positions and the bounds before the call fails.
#include "scatter_gateway.h"

using namespace velmora::scatter;

void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    requireArgumentCount(nrhs, 6);
    const uint64_t n = requireSameCounts(prhs, {4, 6});
    requireValueData(prhs, {1, 3, 5});
    requireListData(prhs, {2, 4, 6});

    mxArray* target = unshareTarget(prhs);
    const Lookup g = lookup(target, prhs[1]), j = lookup(prhs[2], prhs[3]),
                 h = lookup(prhs[4], prhs[5]);
    const Outcome outcome = scatterDeductProduct(mxGetPr(target), g, j, h, n);
    if (const velmora::Failure* failure = failureOf(outcome)) {
        // Printed as signed 32-bit numbers: 2^31 and more print negative.
        const auto show = [](uint32_t v) { return static_cast<int>(static_cast<int32_t>(v)); };
        mexPrintf("indG = %i, numG = %i, indJ = %i, numJ = %i\n, indh = %i, numh = %i",
                  show(outcome.raw[0]), show(g.bound), show(outcome.raw[1]), show(j.bound),
                  show(outcome.raw[2]), show(h.bound));
        raise(*failure);
    }
    returnTarget(plhs, target);
}
