/* The four BLAS routines the page products call, in the reference interface:
 * every argument by address, single-character options. Each parameter list
 * is written once here, with the integer type as a parameter, and every
 * declaration and definition of the routines (the plain names plug-ins call,
 * the Fortran names of a library they forward to, function-pointer tables)
 * is made from it. No host types: only the standard headers. */
#ifndef VELMORA_BLAS_ROUTINES_H
#define VELMORA_BLAS_ROUTINES_H

#include <stddef.h>
#include <stdint.h>

/* The integers of the plain names: 64-bit, as the host's BLAS takes them. */
typedef int64_t blasInt;

/* C = A * B or B * A with A symmetric (SIDE L or R, UPLO triangle read). */
#define VELMORA_DSYMM_PARAMETERS(Int)                                                  \
    const char *side, const char *uplo, const Int *m, const Int *n, const double *alpha, \
        const double *a, const Int *lda, const double *b, const Int *ldb,              \
        const double *beta, double *c, const Int *ldc
/* C = alpha * op(A) * op(B) + beta * C. */
#define VELMORA_DGEMM_PARAMETERS(Int)                                                    \
    const char *transa, const char *transb, const Int *m, const Int *n, const Int *k,  \
        const double *alpha, const double *a, const Int *lda, const double *b,         \
        const Int *ldb, const double *beta, double *c, const Int *ldc
/* A = alpha * x * y' + A. */
#define VELMORA_DGER_PARAMETERS(Int)                                                   \
    const Int *m, const Int *n, const double *alpha, const double *x, const Int *incx, \
        const double *y, const Int *incy, double *a, const Int *lda
/* y = da * x + y. */
#define VELMORA_DAXPY_PARAMETERS(Int) \
    const Int *n, const double *da, const double *dx, const Int *incx, double *dy, const Int *incy

/* The hidden lengths of the option strings that compiled Fortran passes
 * after the other arguments (always 1 here) and may rely on. */
#define VELMORA_DSYMM_LENGTHS size_t sideLength, size_t uploLength
#define VELMORA_DGEMM_LENGTHS size_t transaLength, size_t transbLength

#ifdef __cplusplus
extern "C" {
#endif

/* The plain names plug-ins call; each host binds them to its BLAS. */
void dsymm(VELMORA_DSYMM_PARAMETERS(blasInt));
void dgemm(VELMORA_DGEMM_PARAMETERS(blasInt));
void dger(VELMORA_DGER_PARAMETERS(blasInt));
void daxpy(VELMORA_DAXPY_PARAMETERS(blasInt));

#ifdef __cplusplus
}
#endif

#endif
