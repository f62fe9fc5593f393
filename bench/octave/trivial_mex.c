/* The cost of a MEX call in Octave itself: whatever the inputs, one 1x1
 * double (the input count) in output slot 1. */
#include "mex.h"

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    (void)nlhs;
    (void)prhs;
    plhs[0] = mxCreateDoubleScalar((double)nrhs);
}
