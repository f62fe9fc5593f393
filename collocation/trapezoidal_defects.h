// Trapezoidal collocation defects over plain column-major arrays: no host, no
// raising. The gateway binds host arrays to these roles.
#ifndef VELMORA_TRAPEZOIDAL_DEFECTS_H
#define VELMORA_TRAPEZOIDAL_DEFECTS_H

#include <cstddef>

namespace velmora::collocation {

// The sizes the checks compare: n x N states, derivative rows and columns,
// and m step sizes (rows times columns of the step-size array).
struct CollocationSizes {
    size_t stateRows = 0;
    size_t stateColumns = 0;
    size_t derivativeRows = 0;
    size_t derivativeColumns = 0;
    size_t stepCount = 0;
};

// Which size check failed first, in the order they are made.
enum class SizeFault { none, derivativeRows, derivativeColumns, stepCount };

inline SizeFault checkSizes(const CollocationSizes& s) {
    if (s.derivativeRows != s.stateRows) return SizeFault::derivativeRows;
    if (s.derivativeColumns != s.stateColumns) return SizeFault::derivativeColumns;
    // Unsigned: m + 1 is 0 only for m = SIZE_MAX, which no array holds.
    if (s.stateColumns != s.stepCount + 1) return SizeFault::stepCount;
    return SizeFault::none;
}

namespace detail {

template <bool withSums>
inline void defectColumns(size_t n, size_t N, const double* X, const double* F,
                          const double* h, double* D, double* S) {
    for (size_t k = 0; k + 1 < N; ++k) {
        const double* __restrict x0 = X + k * n;
        const double* __restrict x1 = x0 + n;
        const double* __restrict f0 = F + k * n;
        const double* __restrict f1 = f0 + n;
        double* __restrict d = D + k * n;
        const double step = h[k];
        if constexpr (withSums) {
            double* __restrict s = S + k * n;
            for (size_t i = 0; i < n; ++i) {
                const double sum = f1[i] + f0[i];
                s[i] = sum;
                d[i] = (x1[i] - x0[i]) - sum * step;
            }
        } else {
            for (size_t i = 0; i < n; ++i) {
                const double sum = f1[i] + f0[i];
                d[i] = (x1[i] - x0[i]) - sum * step;
            }
        }
    }
}

}  // namespace detail

// For every interval k (outer) and state i (inner), each operation rounded on
// its own, the state difference formed before the product is subtracted:
//   S(i, k) = F(i, k+1) + F(i, k)
//   D(i, k) = (X(i, k+1) - X(i, k)) - S(i, k) * h(k)      (no factor 1/2)
// X and F are n x N, h holds N - 1 values, D and S are n x (N - 1); S may be
// null when the sums are not wanted. N = 0 or 1 leaves D and S untouched.
inline void trapezoidalDefects(size_t n, size_t N, const double* X, const double* F,
                               const double* h, double* D, double* S) {
    if (S)
        detail::defectColumns<true>(n, N, X, F, h, D, S);
    else
        detail::defectColumns<false>(n, N, X, F, h, D, nullptr);
}

}  // namespace velmora::collocation

#endif
