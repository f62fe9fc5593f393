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
#include "page_kernels.h"
#include "page_members.h"

namespace velmora::pages {

// d1, the row count.
mwSize pageRows(const mxArray* stack);
// d2, the second dimension (not the product of all dimensions after the first).
mwSize pageColumns(const mxArray* stack);
// Element count / (d1 * d2), with divisor 1 when a page holds no elements.
mwSize pageCount(const mxArray* stack);

// The argument tests in their fixed order: counts, types, complexity,
// storage (sparse data is not one value per element), shape, page counts,
// then the inputs' data (asked for only here, once both are known to be real
// full doubles: a non-empty input whose data the host could not produce is
// refused). The first that fails is raised (page_failures.h); the sizes of
// the call when they all pass.
PageSizes requirePageArguments(int nlhs, int nrhs, const mxArray* prhs[], MultiplierRule rule);

// New zero-filled rows x columns x pages real double array, or null.
mxArray* createPageResult(mwSize rows, mwSize columns, mwSize pages);

}  // namespace velmora::pages

#endif
