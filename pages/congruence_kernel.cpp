// Two-sided product of multiplier pages with stacks of symmetric blocks.
#include "page_kernels.h"

namespace velmora::pages {
namespace {

// Y(p, j) = (J(p) * J(p)) * h(p, j): one vector update per page covers its b blocks.
void scalarPages(const PageSizes& sizes, const double* H, const double* J, double* Y) {
    const blasInt b = toBlasInt(sizes.blocks), step = 1;
    for (size_t p = 0; p < sizes.pages; ++p) {
        const double square = J[p] * J[p];
        daxpy(&b, &square, H + p * sizes.blocks, &step, Y + p * sizes.blocks, &step);
    }
}

// Y(p, j) = h(p, j) * J(p)' * J(p), added into the zero block; ALPHA is h(p, j) in place.
void rankOnePages(const PageSizes& sizes, const double* H, const double* J, double* Y) {
    const size_t bb = sizes.blocks, mm = sizes.freeSize;
    const blasInt m = toBlasInt(mm), ldY = toBlasInt(bb * mm), step = 1;
    const size_t yPage = bb * mm * mm;
    for (size_t p = 0; p < sizes.pages; ++p) {
        const double* Jp = J + p * mm;
        for (size_t j = 0; j < bb; ++j)
            dger(&m, &m, H + p * bb + j, Jp, &step, Jp, &step, Y + p * yPage + j * mm, &ldY);
    }
}

// S = H(p, j) * J(p), then Y(p, j) = J(p)' * S.
void generalPages(const PageSizes& sizes, const double* H, const double* J, double* Y,
                  double* S) {
    const size_t nn = sizes.blockSize, bb = sizes.blocks, mm = sizes.freeSize;
    const char left = 'L', lower = 'L', transposed = 'T', plain = 'N';
    const double one = 1.0, zero = 0.0;
    const blasInt n = toBlasInt(nn), m = toBlasInt(mm);
    const blasInt ldH = toBlasInt(bb * nn), ldY = toBlasInt(bb * mm);
    const size_t hPage = bb * nn * nn, jPage = nn * mm, yPage = bb * mm * mm;
    for (size_t p = 0; p < sizes.pages; ++p) {
        const double* Jp = J + p * jPage;
        for (size_t j = 0; j < bb; ++j) {
            dsymm(&left, &lower, &n, &m, &one, H + p * hPage + j * nn, &ldH, Jp, &n, &zero, S,
                  &n);
            dgemm(&transposed, &plain, &m, &m, &n, &one, Jp, &n, S, &n, &zero,
                  Y + p * yPage + j * mm, &ldY);
        }
    }
}

}  // namespace

CongruencePath congruencePath(const PageSizes& sizes) {
    if (sizes.blockSize == 1)
        return sizes.freeSize == 1 ? CongruencePath::scalar : CongruencePath::rankOne;
    return CongruencePath::general;
}

size_t congruenceScratchElements(const PageSizes& sizes) {
    if (congruencePath(sizes) != CongruencePath::general || sizes.pages == 0 ||
        sizes.blocks == 0)
        return 0;
    // A page of input 2: it exists, so its size does not overflow.
    return sizes.blockSize * sizes.freeSize;
}

// Y(p, j) = J(p)' * H(p, j) * J(p)
PageStatus congruencePages(const PageSizes& sizes, const double* H, const double* J, double* Y,
                           double* scratch) {
    if (sizes.pages == 0 || sizes.blocks == 0) return PageStatus::formed;
    switch (congruencePath(sizes)) {
        case CongruencePath::scalar: scalarPages(sizes, H, J, Y); break;
        case CongruencePath::rankOne: rankOnePages(sizes, H, J, Y); break;
        case CongruencePath::general:
            if (!scratch) return PageStatus::noScratch;
            generalPages(sizes, H, J, Y, scratch);
            break;
    }
    return PageStatus::formed;
}

}  // namespace velmora::pages
