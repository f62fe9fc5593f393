// scatterIncrement(target, targetList) and scatterDecrement(target, targetList),
// one source built twice: target(a) <- target(a) + step for every position a
// of the list, in place, with step 1.0 or -1.0 (x + -1.0 is x - 1.0 exactly).
#include "scatter_gateway.h"

using namespace velmora::scatter;

#if defined(VELMORA_SCATTER_INCREMENT)
constexpr double kStep = 1.0;
#elif defined(VELMORA_SCATTER_DECREMENT)
constexpr double kStep = -1.0;
#else
#error "build with VELMORA_SCATTER_INCREMENT or VELMORA_SCATTER_DECREMENT"
#endif

void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    requireArgumentCount(nrhs, 2);
    const uint64_t n = elementCount(prhs[1]);
    requireValueData(prhs, {1});
    requireListData(prhs, {2});

    mxArray* target = unshareTarget(prhs);
    raiseIfFailed(scatterStep(mxGetPr(target), lookup(target, prhs[1]), n, kStep));
    returnTarget(plhs, target);
}
