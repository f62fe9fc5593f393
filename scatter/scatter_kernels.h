// Index-list updates over plain arrays: no host, no exceptions. A failure is
// reported as a value (the failing pair and the raw list values at it); the
// updates of the pairs before it stay in the target.
#ifndef VELMORA_SCATTER_KERNELS_H
#define VELMORA_SCATTER_KERNELS_H

#include <array>
#include <cstddef>
#include <cstdint>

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
    uint64_t pair = 0;              // 0-based pair that failed
    std::array<uint32_t, 3> raw{};  // every list's value at that pair
};

namespace detail {

// How far ahead the loop asks the memory system for the elements the later
// pairs name. Only worth it once the arrays no longer fit the caches.
constexpr uint64_t kPrefetchDistance = 16;
constexpr size_t kPrefetchFromBytes = size_t{4} << 20;

inline bool valid(uint32_t position, uint32_t bound) {
    // 0 wraps to 2^32 - 1, which no bound exceeds.
    return position - 1u < bound;
}

template <size_t L>
inline void prefetchPair(const std::array<Lookup, L>& lookups, uint64_t k) {
    for (size_t l = 0; l < L; ++l) {
        const Lookup& x = lookups[l];
        uint32_t p = x.list[k] - 1u;
        // Clamped so the address stays inside the array whatever the list holds.
        if (p >= x.bound) p = 0;
        // The target (list 0) is written, the others only read; the access
        // kind must be a constant.
        if (l == 0)
            __builtin_prefetch(x.values + p, 1, 3);
        else
            __builtin_prefetch(x.values + p, 0, 3);
    }
}

template <size_t L>
inline Outcome failAt(const std::array<Lookup, L>& lookups, uint64_t k) {
    Outcome o;
    o.failed = true;
    o.pair = k;
    for (size_t l = 0; l < L; ++l) o.raw[l] = lookups[l].list[k];
    return o;
}

template <bool Prefetch, size_t L, class Update>
inline Outcome run(uint64_t begin, uint64_t end, const std::array<Lookup, L>& lookups,
                   Update& update) {
    for (uint64_t k = begin; k < end; ++k) {
        if constexpr (Prefetch) prefetchPair(lookups, k + kPrefetchDistance);
        std::array<uint32_t, L> at;
        for (size_t l = 0; l < L; ++l) {
            at[l] = lookups[l].list[k] - 1u;
            if (at[l] >= lookups[l].bound) return failAt(lookups, k);
        }
        update(k, at);
    }
    return {};
}

}  // namespace detail

// Runs pairs k = 0 .. n-1 in order: checks each list's position at pair k
// against its array's bound, list by list, then calls update(k, positions)
// with 0-based positions. Stops at the first invalid pair.
template <size_t L, class Update>
Outcome forEachPair(uint64_t n, const std::array<Lookup, L>& lookups, Update update) {
    size_t bytes = 0;
    for (const Lookup& x : lookups) bytes += size_t{x.bound} * sizeof(double);
    if (bytes < detail::kPrefetchFromBytes || n <= detail::kPrefetchDistance)
        return detail::run<false>(0, n, lookups, update);
    Outcome o = detail::run<true>(0, n - detail::kPrefetchDistance, lookups, update);
    if (o.failed) return o;
    return detail::run<false>(n - detail::kPrefetchDistance, n, lookups, update);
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
