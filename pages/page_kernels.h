// The page products as plain functions over column-major arrays: sizes and
// data pointers in, BLAS calls on blocks addressed in place, nothing copied.
#ifndef VELMORA_PAGE_KERNELS_H
#define VELMORA_PAGE_KERNELS_H

#include "page_stack.h"

namespace velmora::pages {

// Y(p, j) = J(p) * H(p, j), one dsymm per block.
// H: P pages of (b*n) x n (lower triangles read); J: P pages of r x n, r = k;
// Y: P pages of (b*r) x n, every element written.
void premultiplyPages(const PageSizes& sizes, const double* H, const double* J, double* Y);

// How J(p)' * H(p, j) * J(p) is formed: one daxpy per page for 1 x 1 blocks
// and multipliers, one dger per block for 1 x 1 blocks, else dsymm then dgemm
// per block through a scratch matrix.
enum class CongruencePath { scalar, rankOne, general };
CongruencePath congruencePath(const PageSizes& sizes);

// Doubles of scratch the kernel needs: n * m on the general path when there
// is a block to form, else 0.
mwSize congruenceScratchElements(const PageSizes& sizes);

// Y(p, j) = J(p)' * H(p, j) * J(p).
// H: P pages of (b*n) x n (lower triangles read); J: P pages of n x m, m = k;
// Y: P pages of (b*m) x m, zero on entry (the scalar and rank-one paths add
// into it); scratch: congruenceScratchElements(sizes) doubles. Fails only for
// want of the scratch.
PageFailure congruencePages(const PageSizes& sizes, const double* H, const double* J, double* Y,
                            double* scratch);

}  // namespace velmora::pages

#endif
