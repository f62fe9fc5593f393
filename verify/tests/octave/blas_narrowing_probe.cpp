// A test-only Octave MEX file over the Octave binding's BLAS routines:
// blasNarrowingProbe(routine, argument, value) calls dsymm, dgemm, dger or
// daxpy (routine 1 to 4) on 1x1 operands, with integer argument number
// `argument` (1-based among the routine's integers) set to `value`, and
// returns the 1x1 result. No page stack reaches 2^31 rows here, so this is
// how a size that does not fit Octave's 32-bit BLAS integers is tried.
#include "mex_host.h"

#include <cstdint>

void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    if (nrhs != 3) mexErrMsgIdAndTxt("velmoraTest:probe", "three inputs");
    const int routine = static_cast<int>(mxGetPr(prhs[0])[0]);
    const int argument = static_cast<int>(mxGetPr(prhs[1])[0]);
    blasInt integers[6] = {1, 1, 1, 1, 1, 1};
    integers[argument - 1] = static_cast<blasInt>(mxGetPr(prhs[2])[0]);
    const blasInt* i = integers;
    const double a = 2, b = 3, one = 1, zero = 0;
    double c = 5;
    switch (routine) {
        case 1: dsymm("L", "L", &i[0], &i[1], &one, &a, &i[2], &b, &i[3], &zero, &c, &i[4]); break;
        case 2:
            dgemm("N", "N", &i[0], &i[1], &i[2], &one, &a, &i[3], &b, &i[4], &zero, &c, &i[5]);
            break;
        case 3: dger(&i[0], &i[1], &a, &b, &i[2], &b, &i[3], &c, &i[4]); break;
        case 4: daxpy(&i[0], &a, &b, &i[1], &c, &i[2]); break;
        default: mexErrMsgIdAndTxt("velmoraTest:probe", "no routine %d", routine);
    }
    plhs[0] = mxCreateDoubleMatrix_730(1, 1, mxREAL);
    mxGetPr(plhs[0])[0] = c;
}
