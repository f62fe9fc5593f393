// Page stack accessors, argument tests, the raise path and result creation
// of the page-product plug-ins; built into each of them.
#include "page_stack.h"

#include "array_bytes.h"
#include "page_messages.h"

namespace velmora::pages {

mwSize pageRows(const mxArray* stack) { return mxGetM(stack); }

mwSize pageColumns(const mxArray* stack) { return mxGetDimensions_730(stack)[1]; }

mwSize pageCount(const mxArray* stack) {
    mwSize perPage = pageRows(stack) * pageColumns(stack);
    return mxGetNumberOfElements(stack) / (perPage == 0 ? 1 : perPage);
}

void raise(PageFailure failure) { velmora::raise(failureOf(failure)); }

PageFailure checkPageArguments(int nlhs, int nrhs, const mxArray* prhs[], MultiplierRule rule,
                               PageSizes* sizes) {
    if (nlhs != 1 || nrhs != 2) return PageFailure::argumentCount;
    const mxArray* blockStack = prhs[0];
    const mxArray* multiplierStack = prhs[1];
    if (!mxIsDouble(blockStack) || !mxIsDouble(multiplierStack)) return PageFailure::type;
    if (mxIsComplex(blockStack) || mxIsComplex(multiplierStack)) return PageFailure::complexity;
    // Sparse data holds only the stored nonzeros, not one value per element.
    if (mxIsSparse(blockStack) || mxIsSparse(multiplierStack)) return PageFailure::storage;

    const mwSize rows = pageRows(blockStack);
    const mwSize n = pageColumns(blockStack);
    // With no columns there are no blocks to count.
    if (n == 0) return PageFailure::dimensions;
    const mwSize b = rows / n;
    const bool columnsMatch = rule == MultiplierRule::columnsMatchBlocks;
    const mwSize k = columnsMatch ? pageRows(multiplierStack) : pageColumns(multiplierStack);
    const mwSize matched = columnsMatch ? pageColumns(multiplierStack) : pageRows(multiplierStack);
    const mwSize P = pageCount(blockStack);

    if (rows != b * n || matched != n) return PageFailure::dimensions;
    // The result has b * k rows; every size handed to the BLAS (n, b * n, k,
    // b * k and the counts below them) must be a BLAS integer.
    mwSize resultRows = 0;
    if (__builtin_mul_overflow(b, k, &resultRows) || !fitsBlasInt(rows) || !fitsBlasInt(n) ||
        !fitsBlasInt(k) || !fitsBlasInt(resultRows))
        return PageFailure::dimensions;
    if (pageCount(multiplierStack) != P) return PageFailure::pageCount;
    if (dataUnavailable(blockStack) || dataUnavailable(multiplierStack))
        return PageFailure::unavailable;

    *sizes = PageSizes{n, b, k, P};
    return PageFailure::none;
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
