// The seeds and counts of the random sweeps, in one place. By default a sweep
// draws exactly the calls it always has; two variables of the environment
// change that for a run of the tests:
//
//   VELMORA_SEED=<n>   shifts every seed by n (0: the usual seeds), for calls
//                      not drawn before
//   VELMORA_SWEEP=<k>  draws k times as many calls in each sweep (1: the
//                      usual count)
//
// A sweep names its seed and these settings in its failures (describe()), so
// that a failing draw can be repeated.
#ifndef VELMORA_REFERENCE_SWEEP_H
#define VELMORA_REFERENCE_SWEEP_H

#include <cstddef>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora::reference::sweep {

struct Settings {
    unsigned seedShift = 0;  // VELMORA_SEED
    unsigned widening = 1;   // VELMORA_SWEEP
};

namespace detail {

inline unsigned fromEnvironment(const char* name, unsigned fallback, unsigned least) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (*end || value < least || value > 0xFFFFFFFFul)
        throw std::invalid_argument(std::string(name) + "=" + text + ": not a whole number of " +
                                    std::to_string(least) + " or more");
    return static_cast<unsigned>(value);
}

}  // namespace detail

// Read once, at the first call.
inline const Settings& settings() {
    static const Settings s{detail::fromEnvironment("VELMORA_SEED", 0, 0),
                            detail::fromEnvironment("VELMORA_SWEEP", 1, 1)};
    return s;
}

// The seeds of a sweep that draws `count` calls by default (seeds 1 to
// count): count x VELMORA_SWEEP seeds from VELMORA_SEED + 1 on.
inline std::vector<unsigned> seeds(unsigned count) {
    std::vector<unsigned> s;
    for (unsigned k = 1; k <= count * settings().widening; ++k) s.push_back(settings().seedShift + k);
    return s;
}

// The seed of a generator seeded once with `usual`.
inline unsigned long long seed(unsigned long long usual) { return usual + settings().seedShift; }

// `usual` draws, widened.
inline size_t count(size_t usual) { return usual * settings().widening; }

// The settings as the variables that repeat the run.
inline std::string describe() {
    return "VELMORA_SEED=" + std::to_string(settings().seedShift) +
           " VELMORA_SWEEP=" + std::to_string(settings().widening);
}

// "seed <seed> (VELMORA_SEED=... VELMORA_SWEEP=...)": a draw as its failure
// names it.
inline std::string describe(unsigned long long drawSeed) {
    return "seed " + std::to_string(drawSeed) + " (" + describe() + ")";
}

}  // namespace velmora::reference::sweep

#endif
