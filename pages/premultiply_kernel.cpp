// Left product of multiplier pages with stacks of symmetric blocks.
#include "page_kernels.h"

namespace velmora::pages {

// Y(p, j) = J(p) * H(p, j)
void premultiplyPages(const PageSizes& sizes, const double* H, const double* J, double* Y) {
    const size_t nn = sizes.blockSize, bb = sizes.blocks, rr = sizes.freeSize;
    if (sizes.pages == 0 || bb == 0) return;
    const char side = 'R', uplo = 'L';
    const double one = 1.0, zero = 0.0;
    const blasInt n = toBlasInt(nn), r = toBlasInt(rr);
    const blasInt ldH = toBlasInt(bb * nn), ldY = toBlasInt(bb * rr);
    const size_t hPage = bb * nn * nn, jPage = rr * nn, yPage = bb * rr * nn;
    for (size_t p = 0; p < sizes.pages; ++p) {
        const double* Jp = J + p * jPage;
        for (size_t j = 0; j < bb; ++j)
            dsymm(&side, &uplo, &r, &n, &one, H + p * hPage + j * nn, &ldH, Jp, &r, &zero,
                  Y + p * yPage + j * rr, &ldY);
    }
}

}  // namespace velmora::pages
