// collocationResidual(X, F, h) -> [D, S]: trapezoidal defects and derivative
// sums of n states over N time steps and N - 1 step sizes.
#include "array_bytes.h"
#include "collocation_failures.h"
#include "mex_host.h"
#include "portable.h"
#include "trapezoidal_defects.h"

using namespace velmora::collocation;

namespace {

// The data tests of input `input` (0-based), read as rows x columns doubles:
// a count that does not fit the size type is more than any data holds.
void requireDoubles(const mxArray* prhs[], int input, size_t rows, size_t columns) {
    size_t count = 0;
    if (velmora::multiplyOverflows(rows, columns, &count)) count = SIZE_MAX;
    velmora::requireData(prhs[input], count, sizeof(double),
                         {kNotElementData[input], kShortData[input], kUnavailable[input]});
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    if (nrhs != 3) velmora::raise(kArgumentCount);

    const size_t n = mxGetM(prhs[0]), N = mxGetN(prhs[0]);
    const size_t derivativeRows = mxGetM(prhs[1]), derivativeColumns = mxGetN(prhs[1]);
    const size_t stepRows = mxGetM(prhs[2]), stepColumns = mxGetN(prhs[2]);
    const size_t m = stepRows * stepColumns;

    const SizeFault fault = checkSizes({n, N, derivativeRows, derivativeColumns, m});
    if (const velmora::Failure* failure = failureOf(fault)) velmora::raise(*failure);
    // X and F are read as n x N doubles each, h as m; this also leaves N >= 1.
    requireDoubles(prhs, 0, n, N);
    requireDoubles(prhs, 1, n, N);
    requireDoubles(prhs, 2, stepRows, stepColumns);
    const double* X = mxGetPr(prhs[0]);
    const double* F = mxGetPr(prhs[1]);
    const double* h = mxGetPr(prhs[2]);

    // The host gives exactly max(nlhs, 1) slots: the sums exist only when asked for.
    const bool wantSums = nlhs >= 2;
    mxArray* defects = mxCreateDoubleMatrix_730(n, N - 1, mxREAL);
    if (!defects) velmora::raise(kOutOfMemory[0]);
    mxArray* sums = wantSums ? mxCreateDoubleMatrix_730(n, N - 1, mxREAL) : nullptr;
    if (wantSums && !sums) velmora::raise(kOutOfMemory[1]);

    trapezoidalDefects(n, N, X, F, h, mxGetPr(defects), sums ? mxGetPr(sums) : nullptr);

    plhs[0] = defects;
    if (wantSums) plhs[1] = sums;
}
