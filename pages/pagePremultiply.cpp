// pagePremultiply(H, J): Y(p, j) = J(p) * H(p, j) for every symmetric block
// j of every page p; H is (b*n) x n x P, J is r x n x P, Y is (b*r) x n x P.
#include "page_kernels.h"
#include "page_failures.h"
#include "page_stack.h"

using namespace velmora::pages;

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    const PageSizes sizes =
        requirePageArguments(nlhs, nrhs, prhs, memberOf(Product::premultiply).rule);

    mxArray* result =
        createPageResult(sizes.blocks * sizes.freeSize, sizes.blockSize, sizes.pages);
    if (!result) raise(kOutOfMemory);

    premultiplyPages(sizes, mxGetPr(prhs[0]), mxGetPr(prhs[1]), mxGetPr(result));
    plhs[0] = result;
}
