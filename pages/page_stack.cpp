// Page stack accessors, argument tests and result creation of the
// page-product plug-ins; built into each of them.
#include "page_stack.h"

#include "array_bytes.h"
#include "page_failures.h"
#include "portable.h"

namespace velmora::pages {

mwSize pageRows(const mxArray* stack) { return mxGetM(stack); }

mwSize pageColumns(const mxArray* stack) { return mxGetDimensions_730(stack)[1]; }

mwSize pageCount(const mxArray* stack) {
    mwSize perPage = pageRows(stack) * pageColumns(stack);
    return mxGetNumberOfElements(stack) / (perPage == 0 ? 1 : perPage);
}

PageSizes requirePageArguments(int nlhs, int nrhs, const mxArray* prhs[], MultiplierRule rule) {
    if (nlhs != 1 || nrhs != 2) raise(kArgumentCount);
    const mxArray* blockStack = prhs[0];
    const mxArray* multiplierStack = prhs[1];
    if (!mxIsDouble(blockStack) || !mxIsDouble(multiplierStack)) raise(kType);
    if (mxIsComplex(blockStack) || mxIsComplex(multiplierStack)) raise(kComplexity);
    // Sparse data holds only the stored nonzeros, not one value per element.
    if (mxIsSparse(blockStack) || mxIsSparse(multiplierStack)) raise(kStorage);

    const mwSize rows = pageRows(blockStack);
    const mwSize n = pageColumns(blockStack);
    // With no columns there are no blocks to count.
    if (n == 0) raise(kDimensions);
    const mwSize b = rows / n;
    const bool columnsMatch = rule == MultiplierRule::columnsMatchBlocks;
    const mwSize k = columnsMatch ? pageRows(multiplierStack) : pageColumns(multiplierStack);
    const mwSize matched = columnsMatch ? pageColumns(multiplierStack) : pageRows(multiplierStack);
    const mwSize P = pageCount(blockStack);

    if (rows != b * n || matched != n) raise(kDimensions);
    // The result has b * k rows; every size handed to the BLAS (n, b * n, k,
    // b * k and the counts below them) must be a BLAS integer.
    mwSize resultRows = 0;
    if (multiplyOverflows(b, k, &resultRows) || !fitsBlasInt(rows) || !fitsBlasInt(n) ||
        !fitsBlasInt(k) || !fitsBlasInt(resultRows))
        raise(kDimensions);
    if (pageCount(multiplierStack) != P) raise(kPageCount);
    if (dataUnavailable(blockStack) || dataUnavailable(multiplierStack)) raise(kUnavailable);
    return PageSizes{n, b, k, P};
}

mxArray* createPageResult(mwSize rows, mwSize columns, mwSize pages) {
    const mwSize dims[3] = {rows, columns, pages};
    return mxCreateNumericArray_730(3, dims, mxDOUBLE_CLASS, mxREAL);
}

}  // namespace velmora::pages

// Both page-product plug-ins are built against release 2021a of the host's
// interface and its _730 large-array entry points.
void mexfilerequiredapiversion(unsigned int* release, unsigned int* interfaceVersion) {
    *release = 0x2021A;
    *interfaceVersion = 0x07300000;
}
