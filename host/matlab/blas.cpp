// The BLAS routines of the host header, by their plain names, on MATLAB's
// libmwblas for Linux and macOS, which exports them by their Fortran names
// (dsymm_, ...) with 64-bit (ptrdiff_t) integers. On Windows libmwblas
// exports the plain names itself and this file is not built.
#include "mex_host.h"

#include <cstddef>

static_assert(sizeof(ptrdiff_t) == sizeof(blasInt), "libmwblas takes 64-bit integers");

#define VELMORA_HIDDEN __attribute__((visibility("hidden")))

namespace {

// libmwblas's integers: the same width as blasInt, possibly another type name.
const ptrdiff_t* wide(const blasInt* value) { return reinterpret_cast<const ptrdiff_t*>(value); }

}  // namespace

extern "C" {

void dsymm_(VELMORA_DSYMM_PARAMETERS(ptrdiff_t));
void dgemm_(VELMORA_DGEMM_PARAMETERS(ptrdiff_t));
void dger_(VELMORA_DGER_PARAMETERS(ptrdiff_t));
void daxpy_(VELMORA_DAXPY_PARAMETERS(ptrdiff_t));

VELMORA_HIDDEN void dsymm(VELMORA_DSYMM_PARAMETERS(blasInt)) {
    dsymm_(side, uplo, wide(m), wide(n), alpha, a, wide(lda), b, wide(ldb), beta, c, wide(ldc));
}

VELMORA_HIDDEN void dgemm(VELMORA_DGEMM_PARAMETERS(blasInt)) {
    dgemm_(transa, transb, wide(m), wide(n), wide(k), alpha, a, wide(lda), b, wide(ldb), beta, c,
           wide(ldc));
}

VELMORA_HIDDEN void dger(VELMORA_DGER_PARAMETERS(blasInt)) {
    dger_(wide(m), wide(n), alpha, x, wide(incx), y, wide(incy), a, wide(lda));
}

VELMORA_HIDDEN void daxpy(VELMORA_DAXPY_PARAMETERS(blasInt)) {
    daxpy_(wide(n), da, dx, wide(incx), dy, wide(incy));
}

}  // extern "C"
