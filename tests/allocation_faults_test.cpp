// Every plug-in under a host that runs out of memory: a countdown lets the
// first k allocations of a call succeed and fails every later one, for
// k = 0, 1, 2, ... until the call succeeds. Each failing call must raise one
// of the plug-in's creation messages (or the host's own out-of-memory error,
// which mxUnshareArray raises), write no output slot, break no host rule, and
// leave no array or block behind; the sweep as a whole must reach every
// creation path of the plug-in.
#include "collocation_reference.h"
#include "countdown.h"
#include "embedded_host.h"
#include "plugin_calls.h"
#include "grid_reference.h"
#include "page_reference.h"
#include "scatter_reference.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace velmora::embedded;
using velmora::testing::Countdown;
using velmora::testing::countdownSweep;
using velmora::testing::pointers;
using velmora::testing::SweepOutcome;

namespace {

// (identifier, message) of a failure.
using Raised = std::pair<std::string, std::string>;

Raised raised(const velmora::Failure& failure) { return {failure.identifier, failure.message}; }

const Raised kHostOutOfMemory{"host:outOfMemory", "Out of memory."};
const Raised kScatterCannotCreate = raised(velmora::scatter::kCannotCreate);
const Raised kPagesCannotCreate = raised(velmora::pages::kAllocation);
const Raised kDefectsNotCreated = raised(velmora::collocation::kDefectsNotCreated);
const Raised kSumsNotCreated = raised(velmora::collocation::kSumsNotCreated);

// One representative call: its inputs are made afresh for every attempt.
// `shared` is an array input 1 shares its data with (in-place plug-ins must
// copy it before writing), kept alive next to the inputs.
struct Arguments {
    std::vector<Value> values;
    std::unique_ptr<Value> shared;
};

struct Case {
    std::string name;
    std::string plugin;  // file under the plug-in directory
    int nlhs;
    std::function<Arguments()> make;
    // Every failure the sweep must meet; no other may occur.
    std::set<Raised> creationFailures;
    // Allocations the call makes before it can succeed: the host allocates a
    // header and a data block for each new array, one block for an unshared
    // copy and for mxMalloc, a header for a shared-data copy. Each is one
    // failing call of the sweep.
    size_t allocations;
    // The plug-in's reference, which judges the call that goes through.
    velmora::reference::Predictor predict;
};

std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }

Arguments withSharedTarget(std::vector<Value> values) {
    Arguments a;
    a.shared = std::make_unique<Value>(values[0]);  // a shared-data copy
    a.values = std::move(values);
    return a;
}

Arguments plain(std::vector<Value> values) {
    Arguments a;
    a.values = std::move(values);
    return a;
}

const std::set<Raised> kInPlace{kHostOutOfMemory, kScatterCannotCreate};

std::vector<Case> cases() {
    std::vector<Case> list = {
        {"scatterSum", "scatterSum", 1,
         [] {
             return withSharedTarget({Value::row({1, 2}), Value::uint32Row({2, 1}),
                                      Value::row({5, 6}), Value::uint32Row({1, 2})});
         },
         kInPlace, 2, velmora::reference::predictorOf(velmora::reference::ScatterOp::sum)},
        {"scatterIncrement", "scatterIncrement", 1,
         [] { return withSharedTarget({Value::row({1, 2}), Value::uint32Row({2, 2})}); },
         kInPlace, 2, velmora::reference::predictorOf(velmora::reference::ScatterOp::increment)},
        {"scatterDecrement", "scatterDecrement", 0,
         [] { return withSharedTarget({Value::row({1, 2}), Value::uint32Row({1})}); }, kInPlace,
         2, velmora::reference::predictorOf(velmora::reference::ScatterOp::decrement)},
        {"scatterSumScaled", "scatterSumScaled", 1,
         [] {
             return withSharedTarget({Value::row({1, 1}), Value::uint32Row({1, 2}),
                                      Value::row({10, 20}), Value::uint32Row({2, 1}),
                                      Value::row({0.5, 2})});
         },
         {kScatterCannotCreate}, 2, velmora::reference::predictorOf(velmora::reference::ScatterOp::sumScaled)},
        {"scatterDeductProduct", "scatterDeductProduct", 1,
         [] {
             return withSharedTarget({Value::row({10}), Value::uint32Row({1, 1}),
                                      Value::row({2, 3}), Value::uint32Row({1, 2}),
                                      Value::row({0.5, 4}), Value::uint32Row({2, 1})});
         },
         kInPlace, 2, velmora::reference::predictorOf(velmora::reference::ScatterOp::deduct)},
        {"scatterDeductScaledProduct", "scatterDeductScaledProduct", 1,
         [] {
             return withSharedTarget({Value::row({10}), Value::uint32Row({1}), Value::row({2}),
                                      Value::uint32Row({1}), Value::row({0.5}),
                                      Value::row({4}), Value::uint32Row({1})});
         },
         kInPlace, 2, velmora::reference::predictorOf(velmora::reference::ScatterOp::deductScaled)},
        // The general path: the result, then the scratch matrix.
        {"pageCongruence", "pageCongruence", 1,
         [] {
             return plain({Value::doubles({6, 3, 2}, std::vector<double>(36, 1.0)),
                           Value::doubles({3, 2, 2}, std::vector<double>(12, 0.5))});
         },
         {kPagesCannotCreate}, 3, velmora::reference::predictorOf(velmora::reference::Product::congruence)},
        {"pagePremultiply", "pagePremultiply", 1,
         [] {
             return plain({Value::doubles({6, 3, 2}, std::vector<double>(36, 1.0)),
                           Value::doubles({5, 3, 2}, std::vector<double>(30, 0.5))});
         },
         {kPagesCannotCreate}, 2, velmora::reference::predictorOf(velmora::reference::Product::premultiply)},
        {"collocationResidual", "collocationResidual", 2,
         [] {
             return plain({Value::doubles({2, 3}, {0, 1, 1, 1, 3, 0}),
                           Value::doubles({2, 3}, {1, 0, 2, -1, 2, 0.5}),
                           Value::row({0.5, 0.25})});
         },
         {kDefectsNotCreated, kSumsNotCreated}, 4, velmora::reference::predictorOf(velmora::reference::Collocation{})},
    };
    // nearestNodeLookup in every build, each raising in its own style.
    for (const char* build : {"win64", "win32", "macos", ""}) {
        const std::string file =
            *build ? std::string(build) + "/nearestNodeLookup" : "nearestNodeLookup";
        const velmora::reference::GridBuild grids = velmora::reference::gridBuildOf(file);
        const auto creation = [&](int output) {
            const velmora::reference::Raised r =
                velmora::reference::raised(velmora::grids::kOutputNotCreated[output], grids);
            return Raised{r.identifier, r.message};
        };
        list.push_back({"nearestNodeLookup_" + std::string(*build ? build : "default"), file, 2,
                        [] { return plain({Value::row({0, 1, 2, 3}), Value::row({0.4, 0.5, 2.9})}); },
                        {creation(0), creation(1)}, 4, velmora::reference::predictorOf(grids)});
    }
    return list;
}

class AllocationFaults : public ::testing::TestWithParam<Case> {
protected:
    void TearDown() override { clearAllocationFaults(); }
};

TEST_P(AllocationFaults, EveryCreationFailureIsRaisedCleanly) {
    const Case& c = GetParam();
    const Plugin& plugin = velmora::testing::plugin(c.plugin);
    std::set<Raised> met;
    const SweepOutcome sweep = countdownSweep(64, [&](const Countdown& countdown) {
        SCOPED_TRACE("allocations allowed: " + std::to_string(countdown.successes()));
        const size_t arraysBefore = liveArrayCount(), blocksBefore = liveBlockCount();
        bool succeeded = false;
        {
            Arguments args = c.make();
            const std::vector<double> sharedBefore =
                args.shared ? args.shared->values() : std::vector<double>{};
            const std::vector<const Value*> inputs = pointers(args.values);
            const velmora::reference::Inputs before = velmora::reference::inputsOf(c.nlhs, inputs);
            const CallResult r = countdown.call(plugin, c.nlhs, inputs);

            EXPECT_TRUE(r.hostFaults.empty()) << r.hostFaults.front();
            if (args.shared) {
                EXPECT_EQ(args.shared->values(), sharedBefore)
                    << "data shared with input 1 was written";
            }
            if (r.failed) {
                const Raised raised{r.identifier, r.message};
                EXPECT_TRUE(c.creationFailures.count(raised))
                    << "unexpected failure " << r.identifier << " \"" << r.message << "\"";
                met.insert(raised);
                for (size_t slot = 0; slot < r.outputs.size(); ++slot)
                    EXPECT_FALSE(r.outputs[slot]) << "a failed call handed back slot " << slot + 1;
            } else {
                succeeded = true;
                for (size_t slot = 0; slot < r.outputs.size(); ++slot)
                    EXPECT_TRUE(r.outputs[slot]) << "slot " << slot + 1 << " empty";
            }
            // The call that goes through gives what the reference computes;
            // each that fails is one only a host out of memory explains.
            if (c.predict) {
                const velmora::reference::Prediction p = c.predict(before);
                if (r.failed)
                    EXPECT_TRUE(velmora::reference::explainedByAllocationFaults(r, p));
                else
                    EXPECT_EQ(velmora::reference::compare(before, inputs, r, p), "");
            }
        }
        EXPECT_EQ(liveArrayCount(), arraysBefore) << "arrays left behind";
        EXPECT_EQ(liveBlockCount(), blocksBefore) << "data blocks left behind";
        return succeeded;
    });
    EXPECT_TRUE(sweep.succeeded) << "the call never succeeded";
    EXPECT_EQ(sweep.failedAttempts, c.allocations)
        << "not every allocation of the call failed once";
    for (const Raised& expected : c.creationFailures)
        EXPECT_TRUE(met.count(expected))
            << "never raised " << expected.first << " \"" << expected.second << "\"";
}

INSTANTIATE_TEST_SUITE_P(EveryPlugin, AllocationFaults, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param.name; });

// A size limit below the result's data: every plug-in that creates a result
// refuses with its creation message, whatever its other allocations.
TEST(AllocationLimit, AResultTooLargeForTheHostIsRefused) {
    const std::vector<std::pair<std::string, Raised>> expected = {
        {"pagePremultiply", kPagesCannotCreate},
        {"pageCongruence", kPagesCannotCreate},
        {"collocationResidual", kDefectsNotCreated},
        {"win64/nearestNodeLookup", raised(velmora::grids::kOutputNotCreated[0])},
    };
    const size_t arraysBefore = liveArrayCount(), blocksBefore = liveBlockCount();
    {
        // Inputs of at most 120 doubles; every result more than 64.
        const Value blocks = Value::doubles({8, 2, 4}, std::vector<double>(64, 1.0));
        const Value multipliers = Value::doubles({8, 2, 4}, std::vector<double>(64, 1.0));
        const Value pageCongruenceJ = Value::doubles({2, 8, 4}, std::vector<double>(64, 1.0));
        const Value states = Value::doubles({40, 3}, std::vector<double>(120, 1.0));
        const Value steps = Value::row({1, 1});
        const Value grid1 = Value::row({0, 1});
        const Value grid2 = Value::row(std::vector<double>(100, 0.5));
        const std::vector<std::vector<const Value*>> inputs = {
            {&blocks, &multipliers}, {&blocks, &pageCongruenceJ}, {&states, &states, &steps},
            {&grid1, &grid2}};
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(expected[i].first);
            const Plugin plugin(pluginPath(expected[i].first));
            setAllocationLimit(64 * sizeof(double));
            const CallResult r = plugin.call(expected[i].first == "pagePremultiply" ||
                                                     expected[i].first == "pageCongruence"
                                                 ? 1
                                                 : 2,
                                             inputs[i]);
            clearAllocationFaults();
            EXPECT_TRUE(r.failed);
            EXPECT_EQ(Raised(r.identifier, r.message), expected[i].second);
            EXPECT_TRUE(r.hostFaults.empty());
        }
    }
    EXPECT_EQ(liveArrayCount(), arraysBefore);
    EXPECT_EQ(liveBlockCount(), blocksBefore);
}

}  // namespace
