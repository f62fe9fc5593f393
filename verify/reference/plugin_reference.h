// What the generic sweeps (hostile inputs, allocation faults, the fuzzers)
// know of one plug-in build: its predictor, the inputs it takes, small calls
// it accepts, and the facts of its contract that a sweep checks against it.
// The calls worked out by hand are the case tables' (verify/cases/).
// Each family's reference header lists its own builds (scatterReferences(),
// ...); catalogue.h joins the families and finds a build by its file.
#ifndef VELMORA_REFERENCE_PLUGIN_REFERENCE_H
#define VELMORA_REFERENCE_PLUGIN_REFERENCE_H

#include "prediction.h"

#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace velmora::reference {

// The inputs of one call, made afresh each time they are asked for.
using MakeCall = std::function<std::vector<Value>()>;

// Why the data of an input cannot be read: it holds no element data (a cell,
// a struct, a function handle, an object), or the host cannot produce it.
enum class Unreadable { noElementData, unavailable };

// What an input of a valid call holds (the fuzzers lean toward it): real
// doubles, uint32 positions into another input, or an ascending grid.
enum class Operand { values, positions, grid };

// The call the allocation sweep makes again and again with the host's
// allocations failing after k = 0, 1, 2, ... successes.
struct AllocationCall {
    int nlhs = 0;
    MakeCall make;
    // Input 1 shares its data with another array, which must keep its data.
    bool sharesInputOne = false;
    // The plug-in unshares input 1 before it writes, so the host's own
    // out-of-memory error may end the call too.
    bool unsharesInputOne = false;
    // Allocations the call makes before it can succeed: the host allocates a
    // header and a data block for each new array, one block for an unshared
    // copy and for mxMalloc, a header for a shared-data copy. Each is one
    // failing call of the sweep.
    size_t allocations = 0;
};

// The largest block a host gives in the test of results too large for it.
inline constexpr size_t kSmallAllocationLimit = 64 * sizeof(double);

// A call whose result holds more than kSmallAllocationLimit bytes, from
// inputs made before the limit is set, and the refusal it ends with.
struct OversizedCall {
    int nlhs = 0;
    MakeCall make;
    Raised refusal;
};

// A call of about `size` elements (pairs of the index lists, nodes of grid
// 2, ...) drawn from `random`: valid as a rule, now and then refused where
// the plug-in refuses data it can only see while it computes.
using RandomCall = std::function<std::vector<Value>(std::mt19937_64& random, size_t size)>;

struct PluginReference {
    // Below the plug-in directory: "scatterSum", "win32/nearestNodeLookup".
    std::string file;
    Predictor predict;
    // One per input the plug-in takes.
    std::vector<Operand> operands;
    // The output count of the sample calls: the outputs the plug-in gives.
    int nlhs = 0;
    // Small valid calls, the first the plainest; the later ones have 1 x 1
    // inputs where the first has none, for stand-ins that must be 1 x 1.
    std::vector<MakeCall> samples;
    // The refusal of input `input` (1-based) whose data cannot be read, in
    // the style this build raises it.
    std::function<Raised(int input, Unreadable why)> refusal;
    // The failures only a host out of memory causes, as this build raises
    // them.
    std::set<Raised> creationFailures;
    AllocationCall allocation;
    // Where the plug-in creates a result.
    std::optional<OversizedCall> oversized;
    // Calls of any size, made with the nlhs of the sample calls.
    RandomCall random;
};

}  // namespace velmora::reference

#endif
