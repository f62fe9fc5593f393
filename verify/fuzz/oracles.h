// The oracle of each plug-in: from copies of the inputs, what the call must
// raise or return, as the plug-in's reference entry predicts it
// (reference/catalogue.h). A finding is reported through `fault`, which ends
// the run (libFuzzer keeps the input that caused it).
#ifndef VELMORA_FUZZ_ORACLES_H
#define VELMORA_FUZZ_ORACLES_H

#include "catalogue.h"
#include "reference.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdlib>
#include <functional>
#include <limits>
#include <set>

namespace velmora::fuzz {

[[noreturn]] inline void fault(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::fputs("velmora fuzz finding: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    va_end(args);
    std::abort();
}

// The largest block the host gives a call (setAllocationLimit): a page
// product can ask for far more than its inputs hold, which the host refuses.
constexpr size_t kHostMemory = size_t{64} << 20;

// What the harness hands an oracle: the call and everything around it.
struct Call {
    int nlhs = 0;
    reference::Inputs before;              // inputs as they were
    std::vector<const Value*> inputs;      // the inputs now
    const embedded::CallResult* result = nullptr;
    bool faultsInjected = false;           // allocations were made to fail
};

inline const unsigned char* bytesOf(const Value& v) {
    return static_cast<const unsigned char*>(v.data());
}

// A call judged against its reference's prediction.
inline void checkAgainst(const Call& c, const reference::Prediction& p) {
    if (c.faultsInjected && reference::explainedByAllocationFaults(*c.result, p)) return;
    const std::string difference = reference::compare(c.before, c.inputs, *c.result, p);
    if (!difference.empty()) fault("%s", difference.c_str());
}

}  // namespace velmora::fuzz

#endif
