// scatterIncrement(target, targetList) and scatterDecrement(target, targetList),
// one source built twice: target(a) <- target(a) + step for every position a
// of the list, in place, with step 1.0 or -1.0 (x + -1.0 is x - 1.0 exactly).
#include "scatter_gateway.h"

using namespace velmora::scatter;

#if defined(VELMORA_SCATTER_INCREMENT)
constexpr const Member& kMember = memberOf(Update::increment);
constexpr double kStep = 1.0;
#elif defined(VELMORA_SCATTER_DECREMENT)
constexpr const Member& kMember = memberOf(Update::decrement);
constexpr double kStep = -1.0;
#else
#error "build with VELMORA_SCATTER_INCREMENT or VELMORA_SCATTER_DECREMENT"
#endif

void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    const uint64_t n = requireInputs(kMember, nrhs, prhs);

    mxArray* target = targetOf(kMember, plhs, prhs);
    const auto at = lookupsOf(kMember, target, prhs);
    raiseIfFailed(scatterStep(mxGetPr(target), at[0], n, kStep));
    returnTarget(kMember, plhs, target);
}
