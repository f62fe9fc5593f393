// The oracle of each plug-in: from copies of the inputs, what the call must
// raise or return. The index-list plug-ins, the page products and
// collocationResidual are judged by their references (reference/); the
// lookup by its own oracle below. A finding is reported through `fault`,
// which ends the run (libFuzzer keeps the input that caused it).
#ifndef VELMORA_FUZZ_ORACLES_H
#define VELMORA_FUZZ_ORACLES_H

#include "collocation_reference.h"
#include "grid_messages.h"
#include "nearest_node_reference.h"
#include "page_reference.h"
#include "reference.h"
#include "scatter_reference.h"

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

inline void expectRaised(const Call& c, const Raised& expected) {
    const auto& r = *c.result;
    if (!r.failed)
        fault("call succeeded; expected %s \"%s\"", expected.identifier.c_str(),
              expected.message.c_str());
    if (r.identifier != expected.identifier || r.message != expected.message)
        fault("raised %s \"%s\"; expected %s \"%s\"", r.identifier.c_str(), r.message.c_str(),
              expected.identifier.c_str(), expected.message.c_str());
    for (size_t i = 0; i < r.slotWritten.size(); ++i)
        if (r.slotWritten[i]) fault("failed call wrote output slot %zu", i + 1);
    if (!r.printed.empty()) fault("failed call printed \"%s\"", r.printed.c_str());
}

// A failure an injected allocation fault explains: the host's own, or one of
// the plug-in's creation messages.
inline bool explainedByFaults(const Call& c, const std::set<std::string>& creationMessages) {
    const auto& r = *c.result;
    if (!c.faultsInjected || !r.failed) return false;
    if (r.identifier == "host:outOfMemory") return true;
    return creationMessages.count(r.message) != 0;
}

inline void expectUnchanged(const Call& c, size_t input) {
    const Input& before = c.before[input];
    const Value& now = *c.inputs[input];
    if (now.dataBytes() != before.bytes.size() ||
        std::memcmp(bytesOf(now), before.bytes.data(), before.bytes.size()) != 0)
        fault("input %zu was changed", input + 1);
}

// A call judged against its reference's prediction.
inline void checkAgainst(const Call& c, const reference::Prediction& p) {
    if (c.faultsInjected && reference::explainedByAllocationFaults(*c.result, p)) return;
    const std::string difference = reference::compare(c.before, c.inputs, *c.result, p);
    if (!difference.empty()) fault("%s", difference.c_str());
}

// ---- nearest-node lookup ----------------------------------------------------

struct GridBuild {
    bool withIdentifier;   // 64-bit Windows: "velmora:InvalidInput"
    bool testsAscent;
    uint64_t countMax;     // largest row or column count
};

namespace grids {
namespace catalogue = velmora::grids;
// Both inputs' messages of a per-input catalogue entry.
inline std::array<std::string, 2> both(const velmora::Failure (&failures)[2]) {
    return {failures[0].message, failures[1].message};
}
inline const std::string kInvalidInput = catalogue::kInvalidInput;
inline const std::string kInternalError = catalogue::kInternalError;
inline const std::string kInputs = catalogue::kInputCount.message;
inline const std::string kOutputs = catalogue::kOutputCount.message;
inline const std::array<std::string, 2> kNotDouble = both(catalogue::kNotDouble);
inline const std::array<std::string, 2> kNotVector = both(catalogue::kNotVector);
inline const std::array<std::string, 2> kTooLarge = both(catalogue::kTooLarge);
inline const std::array<std::string, 2> kSparse = both(catalogue::kSparse);
inline const std::array<std::string, 2> kNotAscending = both(catalogue::kNotAscending);
inline const std::string kEmptyGrid1 = catalogue::kEmptyGrid1.message;
inline const std::array<std::string, 2> kNotCreated = both(catalogue::kOutputNotCreated);
inline const std::array<std::string, 2> kUnavailable = both(catalogue::kUnavailable);
}  // namespace grids

inline void checkGrids(const Call& c, const GridBuild& build) {
    using namespace grids;
    const auto& r = *c.result;
    const std::string invalid = build.withIdentifier ? kInvalidInput : "";
    if (explainedByFaults(c, {kNotCreated[0], kNotCreated[1]})) return;
    auto refuse = [&](const std::string& message) { expectRaised(c, {invalid, message}); };
    if (c.before.size() != 2) return refuse(kInputs);
    if (c.nlhs > 2) return refuse(kOutputs);
    for (int i = 0; i < 2; ++i)
        if (c.before[i].classId != mxDOUBLE_CLASS) return refuse(kNotDouble[i]);
    for (int i = 0; i < 2; ++i)
        if (c.before[i].rows != 1 && c.before[i].columns != 1) return refuse(kNotVector[i]);
    uint64_t nodes[2];
    for (int i = 0; i < 2; ++i) {
        const Input& g = c.before[i];
        if (g.rows > build.countMax || g.columns > build.countMax) return refuse(kTooLarge[i]);
        nodes[i] = g.rows * g.columns;
        if (g.sparse || !g.holds(nodes[i], sizeof(double))) return refuse(kSparse[i]);
        // Raised as the build raises out of memory.
        if (g.unavailable)
            return expectRaised(c, {build.withIdentifier ? kInternalError : "", kUnavailable[i]});
    }
    if (build.testsAscent)
        for (int i = 0; i < 2; ++i)
            for (uint64_t k = 1; k < nodes[i]; ++k)
                if (c.before[i].value(k) <= c.before[i].value(k - 1)) return refuse(kNotAscending[i]);
    if (nodes[0] == 0 && nodes[1] != 0) return refuse(kEmptyGrid1);

    if (!r.ok()) fault("valid call raised %s \"%s\"", r.identifier.c_str(), r.message.c_str());
    const Input& g2 = c.before[1];
    std::vector<double> values[2];
    for (int i = 0; i < 2; ++i)
        for (uint64_t k = 0; k < nodes[i]; ++k) values[i].push_back(c.before[i].value(k));
    std::vector<double> positions(nodes[1]), distances(nodes[1]);
    referenceNearestNodeWalk<uint64_t>(values[0].data(), nodes[0], values[1].data(), nodes[1],
                                       positions.data(), distances.data());
    const Dims shape{g2.rows, g2.columns};
    const std::vector<double>* expected[2] = {&positions, &distances};
    for (size_t slot = 0; slot < r.outputs.size() && slot < 2; ++slot) {
        const Value& out = r.output(slot);
        if (!out || out.dims() != shape) fault("output %zu missing or misshaped", slot + 1);
        for (uint64_t j = 0; j < nodes[1]; ++j)
            if (!sameDouble(out.pr()[j], (*expected[slot])[j]))
                fault("output %zu node %llu: %.17g, reference %.17g", slot + 1,
                      static_cast<unsigned long long>(j), out.pr()[j], (*expected[slot])[j]);
    }
    for (size_t i = 0; i < 2; ++i) expectUnchanged(c, i);
}

}  // namespace velmora::fuzz

#endif
