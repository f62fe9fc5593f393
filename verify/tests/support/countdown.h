// The countdown sweep: a call made again and again with the host's
// allocations failing after k = 0, 1, 2, ... successes, until it goes
// through, so that every allocation of the call fails once.
#ifndef VELMORA_TESTS_COUNTDOWN_H
#define VELMORA_TESTS_COUNTDOWN_H

#include "embedded_host.h"

#include <functional>
#include <vector>

namespace velmora::testing {

// One attempt of a sweep: its call runs with the allocations failing after
// `successes` more; the inputs are made before, outside the countdown.
class Countdown {
public:
    explicit Countdown(size_t successes) : successes_(successes) {}
    size_t successes() const { return successes_; }

    embedded::CallResult call(const embedded::Plugin& plugin, int nlhs,
                              const std::vector<const embedded::Value*>& inputs) const {
        struct Clear {
            ~Clear() { embedded::clearAllocationFaults(); }
        } clear;
        embedded::failAllocationsAfter(successes_);
        return plugin.call(nlhs, inputs);
    }

private:
    size_t successes_;
};

struct SweepOutcome {
    size_t failedAttempts = 0;  // attempts refused before one went through
    bool succeeded = false;     // an attempt went through within the limit
};

// `attempt` makes its call through the countdown it is given and reports
// whether the call went through. At most `limit` attempts: a call makes a
// handful of allocations, and far more means the countdown does not reach
// the plug-in.
inline SweepOutcome countdownSweep(size_t limit,
                                   const std::function<bool(const Countdown&)>& attempt) {
    SweepOutcome outcome;
    for (size_t k = 0; k < limit && !outcome.succeeded; ++k) {
        if (attempt(Countdown(k)))
            outcome.succeeded = true;
        else
            ++outcome.failedAttempts;
    }
    return outcome;
}

}  // namespace velmora::testing

#endif
