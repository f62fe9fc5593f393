// Index-list updates over plain arrays: no host, no exceptions. A failure is
// reported as a value (the raw list values at the failing pair); the updates
// of the pairs before it stay in the target.
#ifndef VELMORA_SCATTER_KERNELS_H
#define VELMORA_SCATTER_KERNELS_H

#include <array>
#include <cstddef>
#include <cstdint>

#include "portable.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmora::scatter {

// A value array read through an index list of 1-based uint32 positions.
// `bound` is the array's element count as a 32-bit number; a position p is
// valid when 1 <= p <= bound.
struct Lookup {
    const uint32_t* list;
    const double* values;
    uint32_t bound;
};

struct Outcome {
    bool failed = false;
    std::array<uint32_t, 3> raw{};  // every list's value at the failing pair
};

namespace detail {

template <size_t L>
inline Outcome failAt(const std::array<Lookup, L>& lookups, uint64_t k) {
    Outcome o;
    o.failed = true;
    for (size_t l = 0; l < L; ++l) o.raw[l] = lookups[l].list[k];
    return o;
}

// Checks pair k, list by list, and applies it. False at an invalid pair.
template <size_t L, class Update>
inline bool applyPair(const std::array<Lookup, L>& lookups, uint64_t k, Update& update) {
    std::array<size_t, L> at;
#pragma GCC unroll 3
    for (size_t l = 0; l < L; ++l) {
        // 0 wraps to SIZE_MAX, which no bound reaches.
        at[l] = size_t{lookups[l].list[k]} - 1;
        if (VELMORA_UNLIKELY(at[l] >= lookups[l].bound)) return false;
    }
    update(k, at);
    return true;
}

// Pairs k .. n-1 one by one. The lookups and the update come by value so
// that their lists, bounds and captured values stay in registers while the
// target is written: through a reference, a compiler that keeps this function
// (or grouped) out of line must reload them after every store to the target.
template <size_t L, class Update>
inline Outcome pairByPair(uint64_t k, uint64_t n, const std::array<Lookup, L> lookups,
                          Update update) {
    for (; k < n; ++k)
        if (!applyPair(lookups, k, update)) return failAt(lookups, k);
    return {};
}

// True when a list lies (partly) in the array the updates write: its later
// positions may then be changed by the earlier pairs.
template <size_t L>
inline bool listInTarget(const std::array<Lookup, L>& lookups, uint64_t n) {
    const auto begin = reinterpret_cast<uintptr_t>(lookups[0].values);
    const uintptr_t end = begin + uintptr_t{lookups[0].bound} * sizeof(double);
    for (const Lookup& x : lookups) {
        const auto first = reinterpret_cast<uintptr_t>(x.list);
        if (first < end && begin < first + n * sizeof(uint32_t)) return true;
    }
    return false;
}

#if defined(__SSE2__)
// Pairs checked together before any of them is applied.
constexpr uint64_t kGroup = 8;

// True when every list's positions at pairs k .. k + kGroup - 1 are valid:
// four positions compared at once (unsigned, through the sign flip).
template <size_t L>
inline bool groupValid(const std::array<Lookup, L>& lookups, const __m128i (&bounds)[L],
                       uint64_t k) {
    const __m128i flip = _mm_set1_epi32(static_cast<int>(0x80000000u));
    const __m128i one = _mm_set1_epi32(1);
    __m128i valid = _mm_set1_epi32(-1);
#pragma GCC unroll 3
    for (size_t l = 0; l < L; ++l)
#pragma GCC unroll 2
        for (uint64_t g = 0; g < kGroup; g += 4) {
            __m128i p =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(lookups[l].list + k + g));
            p = _mm_xor_si128(_mm_sub_epi32(p, one), flip);
            valid = _mm_and_si128(valid, _mm_cmpgt_epi32(bounds[l], p));
        }
    return _mm_movemask_epi8(valid) == 0xFFFF;
}

// A group of pairs is checked at once and then applied: one branch for the
// group rather than one per position. A group holding an invalid position is
// left to the pair-by-pair loop, which applies the pairs before it and stops
// there. Only for lists the updates cannot change.
template <size_t L, class Update>
inline Outcome grouped(uint64_t n, const std::array<Lookup, L> lookups, Update update) {
    __m128i bounds[L];
    for (size_t l = 0; l < L; ++l)
        bounds[l] = _mm_set1_epi32(static_cast<int>(lookups[l].bound ^ 0x80000000u));
    uint64_t k = 0;
    for (; k + kGroup <= n; k += kGroup) {
        if (VELMORA_UNLIKELY(!groupValid(lookups, bounds, k))) break;
#pragma GCC unroll 8
        for (uint64_t g = 0; g < kGroup; ++g) {
            std::array<size_t, L> at;
#pragma GCC unroll 3
            for (size_t l = 0; l < L; ++l) at[l] = size_t{lookups[l].list[k + g]} - 1;
            update(k + g, at);
        }
    }
    return pairByPair(k, n, lookups, update);
}
#endif

}  // namespace detail

// Runs pairs k = 0 .. n-1 in order: checks each list's position at pair k
// against its array's bound, list by list, then calls update(k, positions)
// with 0-based positions. Stops at the first invalid pair. Lookup 0 is the
// array the updates write.
template <size_t L, class Update>
Outcome forEachPair(uint64_t n, const std::array<Lookup, L>& lookups, Update update) {
#if defined(__SSE2__)
    if (!detail::listInTarget(lookups, n)) return detail::grouped(n, lookups, update);
#endif
    return detail::pairByPair(0, n, lookups, update);
}

// target(a) <- source(b) + target(a)
inline Outcome scatterSum(double* target, const Lookup& targetAt, const Lookup& sourceAt,
                          uint64_t n) {
    const double* source = sourceAt.values;
    return forEachPair<2>(n, {targetAt, sourceAt}, [=](uint64_t, const auto& p) {
        target[p[0]] = source[p[1]] + target[p[0]];
    });
}

// target(a) <- target(a) + step, step being 1.0 or -1.0
inline Outcome scatterStep(double* target, const Lookup& targetAt, uint64_t n, double step) {
    return forEachPair<1>(n, {targetAt}, [=](uint64_t, const auto& p) {
        target[p[0]] = target[p[0]] + step;
    });
}

// copy(a) <- (source(b) * weights(k)) + copy(a)
inline Outcome scatterSumScaled(double* copy, const Lookup& copyAt, const Lookup& sourceAt,
                                const double* weights, uint64_t n) {
    const double* source = sourceAt.values;
    return forEachPair<2>(n, {copyAt, sourceAt}, [=](uint64_t k, const auto& p) {
        const double product = source[p[1]] * weights[k];
        copy[p[0]] = product + copy[p[0]];
    });
}

// G(a) <- G(a) - (h(c) * J(b))
inline Outcome scatterDeductProduct(double* G, const Lookup& gAt, const Lookup& jAt,
                                    const Lookup& hAt, uint64_t n) {
    const double* J = jAt.values;
    const double* h = hAt.values;
    return forEachPair<3>(n, {gAt, jAt, hAt}, [=](uint64_t, const auto& p) {
        const double product = h[p[2]] * J[p[1]];
        G[p[0]] = G[p[0]] - product;
    });
}

// G(a) <- G(a) - ((h(c) * J(b)) * weights(k))
inline Outcome scatterDeductScaledProduct(double* G, const Lookup& gAt, const Lookup& jAt,
                                          const double* weights, const Lookup& hAt,
                                          uint64_t n) {
    const double* J = jAt.values;
    const double* h = hAt.values;
    return forEachPair<3>(n, {gAt, jAt, hAt}, [=](uint64_t k, const auto& p) {
        const double product = h[p[2]] * J[p[1]];
        const double scaled = product * weights[k];
        G[p[0]] = G[p[0]] - scaled;
    });
}

}  // namespace velmora::scatter

#endif
