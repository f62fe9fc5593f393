// The page products as plain functions over column-major arrays: sizes and
// data pointers in, BLAS calls on blocks addressed in place, nothing copied.
// They know nothing of a host or a gateway: the BLAS routines and the
// standard library only. A failure is reported as a status value, which the
// family's catalogue (page_failures.h) names.
#ifndef VELMORA_PAGE_KERNELS_H
#define VELMORA_PAGE_KERNELS_H

#include "blas_routines.h"

#include <cstddef>
#include <cstdint>

namespace velmora::pages {

// Sizes of one call. Every size a BLAS call is given (n, b * n, k, b * k)
// fits a BLAS integer.
struct PageSizes {
    size_t blockSize = 0;     // n, the columns of input 1
    size_t blocks = 0;        // b, blocks per page
    size_t freeSize = 0;      // k, the size of input 2 not matched to n (r or m)
    size_t pages = 0;         // P, the page count of input 1
};

// BLAS integers are signed 64-bit: a size converts when it is at most
// INT64_MAX, which the argument tests make sure of for every size handed to
// a BLAS routine.
inline bool fitsBlasInt(size_t size) { return size <= static_cast<size_t>(INT64_MAX); }
inline blasInt toBlasInt(size_t size) { return static_cast<blasInt>(size); }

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
size_t congruenceScratchElements(const PageSizes& sizes);

// What a kernel call came to: the result formed, or not for want of the
// scratch it needs.
enum class PageStatus { formed, noScratch };

// Y(p, j) = J(p)' * H(p, j) * J(p).
// H: P pages of (b*n) x n (lower triangles read); J: P pages of n x m, m = k;
// Y: P pages of (b*m) x m, zero on entry (the scalar and rank-one paths add
// into it); scratch: congruenceScratchElements(sizes) doubles. Fails only for
// want of the scratch, and then calls nothing.
PageStatus congruencePages(const PageSizes& sizes, const double* H, const double* J, double* Y,
                           double* scratch);

}  // namespace velmora::pages

#endif
