// The draws the families' random-call makers share: counts, coin tosses,
// and doubles that now and then are negative zero, very large or tiny
// (subnormal), so that the signs of zero, overflow and gradual underflow are
// met as often as plain values.
#ifndef VELMORA_REFERENCE_RANDOM_VALUES_H
#define VELMORA_REFERENCE_RANDOM_VALUES_H

#include <cstddef>
#include <random>
#include <vector>

namespace velmora::reference::draw {

// A count in [lo, hi].
inline size_t between(std::mt19937_64& g, size_t lo, size_t hi) {
    return std::uniform_int_distribution<size_t>(lo, hi)(g);
}

// True once in `n` draws, on average.
inline bool oneIn(std::mt19937_64& g, size_t n) { return between(g, 1, n) == 1; }

inline double uniform(std::mt19937_64& g, double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(g);
}

// Mostly in [-100, 100]; one in 20 each negative zero, positive zero, near
// 1e300, near 1e-300 and subnormal.
inline double value(std::mt19937_64& g) {
    const double sign = oneIn(g, 2) ? -1.0 : 1.0;
    switch (between(g, 0, 19)) {
        case 0: return -0.0;
        case 1: return 0.0;
        case 2: return sign * uniform(g, 1, 8) * 1e300;
        case 3: return sign * uniform(g, 1, 8) * 1e-300;
        case 4: return sign * uniform(g, 1, 8) * 1e-310;
        default: return uniform(g, -100, 100);
    }
}

inline std::vector<double> values(std::mt19937_64& g, size_t count) {
    std::vector<double> v(count);
    for (double& x : v) x = value(g);
    return v;
}

}  // namespace velmora::reference::draw

#endif
