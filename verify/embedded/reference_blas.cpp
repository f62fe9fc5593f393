// The reference BLAS's loops of dsymm, dgemm, dger and daxpy, column-major,
// 1-based indices as in the Fortran they follow.
#include "reference_blas.h"

namespace velmora::embedded::reference {
namespace {

// Only the first character counts, in either case: adding 32 to an ASCII capital gives its small
// letter, so 'u' matches 'U'.
bool is(const char* option, char upper) { return *option == upper || *option == upper + 32; }

// Element (i, j), 1-based, of a column-major matrix with leading dimension ld.
inline double& at(double* a, blasInt ld, blasInt i, blasInt j) { return a[(i - 1) + (j - 1) * ld]; }
inline double at(const double* a, blasInt ld, blasInt i, blasInt j) {
    // With ld = 4, element (2, 3) is at offset 1 + 2 * 4 = 9. The product is formed in blasInt, so
    // large matrices need its full width.
    return a[(i - 1) + (j - 1) * ld];
}

// C = beta * C, for alpha == 0 and the quick paths.
void scale(double beta, double* c, blasInt ldc, blasInt m, blasInt n) {
    // A zero beta stores zeros without reading C, so a NaN or unset value there does not survive
    // as 0 * NaN would.
    for (blasInt j = 1; j <= n; ++j)
        for (blasInt i = 1; i <= m; ++i)
            at(c, ldc, i, j) = beta == 0.0 ? 0.0 : beta * at(c, ldc, i, j);
}

}  // namespace

void dsymm(VELMORA_DSYMM_PARAMETERS(blasInt), VELMORA_DSYMM_LENGTHS) {
    (void)sideLength;
    (void)uploLength;
    const blasInt M = *m, N = *n, LDA = *lda, LDB = *ldb, LDC = *ldc;
    const double ALPHA = *alpha, BETA = *beta;
    // Any letter other than U selects the lower triangle, and any side other than L the right-hand
    // product; no argument is checked.
    const bool upper = is(uplo, 'U');
    if (M == 0 || N == 0 || (ALPHA == 0.0 && BETA == 1.0)) return;
    if (ALPHA == 0.0) return scale(BETA, c, LDC, M, N);
    if (is(side, 'L')) {
        for (blasInt j = 1; j <= N; ++j) {
            // One pass down the stored part of column i serves both halves of the symmetric
            // matrix: temp1 spreads A(k, i) into C(k, j), while temp2 gathers the same entries as
            // A(i, k) for C(i, j).
            const auto element = [&](blasInt i) {
                const double temp1 = ALPHA * at(b, LDB, i, j);
                double temp2 = 0.0;
                // For M = 3 and i = 2 this reads row 1 of the upper triangle or row 3 of the lower
                // one; the diagonal is added separately below.
                const blasInt from = upper ? 1 : i + 1, to = upper ? i - 1 : M;
                for (blasInt k = from; k <= to; ++k) {
                    at(c, LDC, k, j) = at(c, LDC, k, j) + temp1 * at(a, LDA, k, i);
                    temp2 = temp2 + at(b, LDB, k, j) * at(a, LDA, k, i);
                }
                if (BETA == 0.0)
                    at(c, LDC, i, j) = temp1 * at(a, LDA, i, i) + ALPHA * temp2;
                else
                    at(c, LDC, i, j) =
                        BETA * at(c, LDC, i, j) + temp1 * at(a, LDA, i, i) + ALPHA * temp2;
            };
            // The direction matters: element(i) applies beta to C(i, j) and adds to rows k visited
            // before it. In the opposite order, beta would scale, or a zero beta erase, sums
            // already added.
            if (upper)
                for (blasInt i = 1; i <= M; ++i) element(i);
            else
                for (blasInt i = M; i >= 1; --i) element(i);
        }
        return;
    }
    for (blasInt j = 1; j <= N; ++j) {
        double temp1 = ALPHA * at(a, LDA, j, j);
        // The diagonal term goes first because this loop also applies beta, once; the other
        // columns of B then only add.
        for (blasInt i = 1; i <= M; ++i)
            at(c, LDC, i, j) = BETA == 0.0 ? temp1 * at(b, LDB, i, j)
                                           : BETA * at(c, LDC, i, j) + temp1 * at(b, LDB, i, j);
        for (blasInt k = 1; k <= N; ++k) {
            if (k == j) continue;
            // A(k, j) from the triangle that is read.
            const bool stored = upper ? k < j : k > j;
            // With the upper triangle, j = 2 and k = 3, A(3, 2) is not stored, so A(2, 3) is read.
            temp1 = ALPHA * (stored ? at(a, LDA, k, j) : at(a, LDA, j, k));
            for (blasInt i = 1; i <= M; ++i)
                at(c, LDC, i, j) = at(c, LDC, i, j) + temp1 * at(b, LDB, i, k);
        }
    }
}

void dgemm(VELMORA_DGEMM_PARAMETERS(blasInt), VELMORA_DGEMM_LENGTHS) {
    (void)transaLength;
    (void)transbLength;
    const blasInt M = *m, N = *n, K = *k, LDA = *lda, LDB = *ldb, LDC = *ldc;
    const double ALPHA = *alpha, BETA = *beta;
    const bool nota = is(transa, 'N'), notb = is(transb, 'N');
    // K == 0 with beta other than 1 goes on: the sums over l are empty and C ends as beta * C.
    if (M == 0 || N == 0 || ((ALPHA == 0.0 || K == 0) && BETA == 1.0)) return;
    if (ALPHA == 0.0) return scale(BETA, c, LDC, M, N);
    // op(A)(i, l) and op(B)(l, j).
    const auto A = [&](blasInt i, blasInt l) { return nota ? at(a, LDA, i, l) : at(a, LDA, l, i); };
    const auto B = [&](blasInt l, blasInt j) { return notb ? at(b, LDB, l, j) : at(b, LDB, j, l); };
    for (blasInt j = 1; j <= N; ++j) {
        if (nota) {
            // C(:, j) = beta * C(:, j) + sum over l of alpha * B(l, j) * A(:, l).
            if (BETA == 0.0)
                for (blasInt i = 1; i <= M; ++i) at(c, LDC, i, j) = 0.0;
            else if (BETA != 1.0)
                for (blasInt i = 1; i <= M; ++i) at(c, LDC, i, j) = BETA * at(c, LDC, i, j);
            // A zero temp is not skipped, so a NaN or infinity in A still reaches C.
            for (blasInt l = 1; l <= K; ++l) {
                const double temp = ALPHA * B(l, j);
                for (blasInt i = 1; i <= M; ++i)
                    at(c, LDC, i, j) = at(c, LDC, i, j) + temp * A(i, l);
            }
        } else {
            // C(i, j) = alpha * (A' B)(i, j) + beta * C(i, j), by dot products.
            for (blasInt i = 1; i <= M; ++i) {
                double temp = 0.0;
                for (blasInt l = 1; l <= K; ++l) temp = temp + A(i, l) * B(l, j);
                at(c, LDC, i, j) =
                    BETA == 0.0 ? ALPHA * temp : ALPHA * temp + BETA * at(c, LDC, i, j);
            }
        }
    }
}

void dger(VELMORA_DGER_PARAMETERS(blasInt)) {
    const blasInt M = *m, N = *n, INCX = *incx, INCY = *incy, LDA = *lda;
    const double ALPHA = *alpha;
    if (M == 0 || N == 0 || ALPHA == 0.0) return;
    // A negative increment starts at the far end: M = 3 and INCX = -2 give kx = 4, then offsets 4,
    // 2, 0.
    const blasInt kx = INCX > 0 ? 0 : -(M - 1) * INCX;
    blasInt jy = INCY > 0 ? 0 : -(N - 1) * INCY;
    for (blasInt j = 1; j <= N; ++j, jy += INCY) {
        // A zero in y leaves column j untouched, even where x holds NaN or infinity.
        if (y[jy] == 0.0) continue;
        const double temp = ALPHA * y[jy];
        blasInt ix = kx;
        for (blasInt i = 1; i <= M; ++i, ix += INCX)
            at(a, LDA, i, j) = at(a, LDA, i, j) + x[ix] * temp;
    }
}

void daxpy(VELMORA_DAXPY_PARAMETERS(blasInt)) {
    const blasInt N = *n, INCX = *incx, INCY = *incy;
    const double DA = *da;
    if (N <= 0 || DA == 0.0) return;
    // A zero increment gives offset 0 throughout, so the same element is used N times.
    blasInt ix = INCX > 0 ? 0 : -(N - 1) * INCX;
    blasInt iy = INCY > 0 ? 0 : -(N - 1) * INCY;
    for (blasInt i = 0; i < N; ++i, ix += INCX, iy += INCY) dy[iy] = dy[iy] + DA * dx[ix];
}

}  // namespace velmora::embedded::reference
