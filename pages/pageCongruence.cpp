// pageCongruence(H, J): Y(p, j) = J(p)' * H(p, j) * J(p) for every symmetric
// block j of every page p; H is (b*n) x n x P, J is n x m x P, Y is
// (b*m) x m x P.
#include "page_kernels.h"
#include "page_failures.h"
#include "page_stack.h"

using namespace velmora::pages;

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    const PageSizes sizes =
        requirePageArguments(nlhs, nrhs, prhs, memberOf(Product::congruence).rule);

    mxArray* result =
        createPageResult(sizes.blocks * sizes.freeSize, sizes.freeSize, sizes.pages);
    if (!result) raise(kOutOfMemory);

    // One scratch matrix for the whole call (the kernel refuses to run
    // without one it needs); the host also frees it should the call end early.
    const mwSize scratchElements = congruenceScratchElements(sizes);
    auto* scratch = scratchElements == 0
                        ? nullptr
                        : static_cast<double*>(mxMalloc(scratchElements * sizeof(double)));
    const PageStatus status =
        congruencePages(sizes, mxGetPr(prhs[0]), mxGetPr(prhs[1]), mxGetPr(result), scratch);
    if (scratch) mxFree(scratch);
    if (const velmora::Failure* failure = failureOf(status)) raise(*failure);
    plhs[0] = result;
}
