// collocationResidual(X, F, h) -> [D, S]: trapezoidal defects and derivative
// sums of n states over N time steps and N - 1 step sizes.
#include "array_bytes.h"
#include "collocation_failures.h"
#include "mex_host.h"
#include "trapezoidal_defects.h"

using namespace velmora::collocation;

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    if (nrhs != 3) fail(kArgumentCount);

    const double* X = mxGetPr(prhs[0]);
    const size_t n = mxGetM(prhs[0]), N = mxGetN(prhs[0]);
    const double* F = mxGetPr(prhs[1]);
    const size_t derivativeRows = mxGetM(prhs[1]), derivativeColumns = mxGetN(prhs[1]);
    const double* h = mxGetPr(prhs[2]);
    const size_t m = mxGetM(prhs[2]) * mxGetN(prhs[2]);

    const SizeFault fault = checkSizes({n, N, derivativeRows, derivativeColumns, m});
    if (fault != SizeFault::none) fail(failureOf(fault));
    // Sizes agree, so N >= 1: X and F are read as n * N doubles each, h as m.
    const size_t reads[3] = {n * N, n * N, m};
    for (int input = 0; input < 3; ++input)
        if (!velmora::holds(prhs[input], reads[input], sizeof(double)))
            fail(kShortData[input]);

    // The host gives exactly max(nlhs, 1) slots: the sums exist only when asked for.
    const bool wantSums = nlhs >= 2;
    mxArray* defects = mxCreateDoubleMatrix_730(n, N - 1, mxREAL);
    if (!defects) fail(kDefectsNotCreated);
    mxArray* sums = wantSums ? mxCreateDoubleMatrix_730(n, N - 1, mxREAL) : nullptr;
    if (wantSums && !sums) fail(kSumsNotCreated);

    trapezoidalDefects(n, N, X, F, h, mxGetPr(defects), sums ? mxGetPr(sums) : nullptr);

    plhs[0] = defects;
    if (wantSums) plhs[1] = sums;
}
