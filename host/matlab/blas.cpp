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

void dsymm_(const char* side, const char* uplo, const ptrdiff_t* m, const ptrdiff_t* n,
            const double* alpha, const double* a, const ptrdiff_t* lda, const double* b,
            const ptrdiff_t* ldb, const double* beta, double* c, const ptrdiff_t* ldc);
void dgemm_(const char* transa, const char* transb, const ptrdiff_t* m, const ptrdiff_t* n,
            const ptrdiff_t* k, const double* alpha, const double* a, const ptrdiff_t* lda,
            const double* b, const ptrdiff_t* ldb, const double* beta, double* c,
            const ptrdiff_t* ldc);
void dger_(const ptrdiff_t* m, const ptrdiff_t* n, const double* alpha, const double* x,
           const ptrdiff_t* incx, const double* y, const ptrdiff_t* incy, double* a,
           const ptrdiff_t* lda);
void daxpy_(const ptrdiff_t* n, const double* da, const double* dx, const ptrdiff_t* incx,
            double* dy, const ptrdiff_t* incy);

VELMORA_HIDDEN void dsymm(const char* side, const char* uplo, const blasInt* m, const blasInt* n,
                          const double* alpha, const double* a, const blasInt* lda,
                          const double* b, const blasInt* ldb, const double* beta, double* c,
                          const blasInt* ldc) {
    dsymm_(side, uplo, wide(m), wide(n), alpha, a, wide(lda), b, wide(ldb), beta, c, wide(ldc));
}

VELMORA_HIDDEN void dgemm(const char* transa, const char* transb, const blasInt* m,
                          const blasInt* n, const blasInt* k, const double* alpha,
                          const double* a, const blasInt* lda, const double* b,
                          const blasInt* ldb, const double* beta, double* c, const blasInt* ldc) {
    dgemm_(transa, transb, wide(m), wide(n), wide(k), alpha, a, wide(lda), b, wide(ldb), beta, c,
           wide(ldc));
}

VELMORA_HIDDEN void dger(const blasInt* m, const blasInt* n, const double* alpha, const double* x,
                         const blasInt* incx, const double* y, const blasInt* incy, double* a,
                         const blasInt* lda) {
    dger_(wide(m), wide(n), alpha, x, wide(incx), y, wide(incy), a, wide(lda));
}

VELMORA_HIDDEN void daxpy(const blasInt* n, const double* da, const double* dx,
                          const blasInt* incx, double* dy, const blasInt* incy) {
    daxpy_(wide(n), da, dx, wide(incx), dy, wide(incy));
}

}  // extern "C"
