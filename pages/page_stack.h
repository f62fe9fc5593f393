// Page stacks and the argument tests both page-product plug-ins build in.
//
// A page stack is a real double array d1 x d2 x d3 x ... read as pages of
// d1 rows and d2 columns; its page count is d3 x d4 x ..., except that a
// stack with no rows or no columns has page count 0 whatever its later
// dimensions. Input 1 holds b symmetric n x n blocks per page, stacked by
// rows; input 2 holds one multiplier matrix per page.
#ifndef VELMORA_PAGE_STACK_H
#define VELMORA_PAGE_STACK_H

#include "mex_host.h"

namespace velmora::pages {

// d1, the row count.
mwSize pageRows(const mxArray* stack);
// d2, the second dimension (not the product of all dimensions after the first).
mwSize pageColumns(const mxArray* stack);
// Element count / (d1 * d2), with divisor 1 when a page holds no elements.
mwSize pageCount(const mxArray* stack);

// Why a call is refused, in the order the tests run.
enum class PageFailure {
    none,
    argumentCount,
    type,
    complexity,
    storage,      // sparse input: its data is not one value per element
    dimensions,
    pageCount,
    unavailable,  // a non-empty input whose data the host could not produce
    allocation,
};

// Raises the failure (page_messages.h); never returns.
[[noreturn]] void raise(PageFailure failure);

// Which size of input 2 must equal the block size n; the other one is free
// (r for J * H, m for J' * H * J).
enum class MultiplierRule { columnsMatchBlocks, rowsMatchBlocks };

// Sizes of one call, all counted in the host's size type. Every size a BLAS
// call is given (n, b * n, k, b * k) fits a BLAS integer.
struct PageSizes {
    mwSize blockSize = 0;     // n, the columns of input 1
    mwSize blocks = 0;        // b, blocks per page
    mwSize freeSize = 0;      // k, the size of input 2 not matched to n (r or m)
    mwSize pages = 0;         // P, the page count of input 1
};

// The argument tests in their fixed order: counts, types, complexity,
// storage, shape, page counts, then the inputs' data (asked for only here,
// once both are known to be real full doubles). Fills `sizes` when they all
// pass.
PageFailure checkPageArguments(int nlhs, int nrhs, const mxArray* prhs[], MultiplierRule rule,
                               PageSizes* sizes);

// New zero-filled rows x columns x pages real double array, or null.
mxArray* createPageResult(mwSize rows, mwSize columns, mwSize pages);

// BLAS integers are signed 64-bit: a size converts when it is at most
// INT64_MAX, which the argument tests have made sure of for every size handed
// to a BLAS routine.
inline bool fitsBlasInt(mwSize size) { return size <= static_cast<mwSize>(INT64_MAX); }
inline blasInt toBlasInt(mwSize size) { return static_cast<blasInt>(size); }

}  // namespace velmora::pages

#endif
