// Every plug-in under a host that runs out of memory: a countdown lets the
// first k allocations of a call succeed and fails every later one, for
// k = 0, 1, 2, ... until the call succeeds. Each failing call must raise one
// of the plug-in's creation messages (or the host's own out-of-memory error,
// which mxUnshareArray raises), write no output slot, break no host rule, and
// leave no array or block behind; the sweep as a whole must reach every
// creation path of the plug-in. The plug-ins are the registered ones, each
// with the call its reference entry gives.
#include "catalogue.h"
#include "countdown.h"
#include "embedded_host.h"
#include "plugin_calls.h"
#include "registered_plugins.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace velmora::embedded;
using velmora::reference::AllocationCall;
using velmora::reference::PluginReference;
using velmora::reference::Raised;
using velmora::testing::Countdown;
using velmora::testing::countdownSweep;
using velmora::testing::pointers;
using velmora::testing::RegisteredPlugin;
using velmora::testing::SweepOutcome;

namespace {

const Raised kHostOutOfMemory{"host:outOfMemory", "Out of memory."};

// Every failure the sweep of `r` must meet; no other may occur.
std::set<Raised> sweepFailures(const PluginReference& r) {
    std::set<Raised> all = r.creationFailures;
    if (r.allocation.unsharesInputOne) all.insert(kHostOutOfMemory);
    return all;
}

// Every registered plug-in, each by its reference entry (a registered plug-in
// with none fails its test, naming its file).
class AllocationFaults : public ::testing::TestWithParam<RegisteredPlugin> {
protected:
    void TearDown() override { clearAllocationFaults(); }
    const PluginReference& reference() const {
        return velmora::reference::pluginReference(GetParam().file);
    }
};

TEST_P(AllocationFaults, EveryCreationFailureIsRaisedCleanly) {
    const PluginReference& entry = reference();
    const AllocationCall& c = entry.allocation;
    const std::set<Raised> failures = sweepFailures(entry);
    const Plugin& plugin = velmora::testing::plugin(entry.file);
    std::set<Raised> met;
    const SweepOutcome sweep = countdownSweep(64, [&](const Countdown& countdown) {
        SCOPED_TRACE("allocations allowed: " + std::to_string(countdown.successes()));
        const size_t arraysBefore = liveArrayCount(), blocksBefore = liveBlockCount();
        bool succeeded = false;
        {
            // Made afresh for every attempt; `shared` is a second variable on
            // input 1's data, which an in-place plug-in must copy before
            // writing.
            std::vector<Value> values = c.make();
            const std::unique_ptr<Value> shared =
                c.sharesInputOne ? std::make_unique<Value>(values[0]) : nullptr;
            const std::vector<double> sharedBefore =
                shared ? shared->values() : std::vector<double>{};
            const std::vector<const Value*> inputs = pointers(values);
            const velmora::reference::Inputs before = velmora::reference::inputsOf(c.nlhs, inputs);
            const CallResult r = countdown.call(plugin, c.nlhs, inputs);

            EXPECT_TRUE(r.hostFaults.empty()) << r.hostFaults.front();
            if (shared) {
                EXPECT_EQ(shared->values(), sharedBefore) << "data shared with input 1 was written";
            }
            if (r.failed) {
                const Raised raised{r.identifier, r.message};
                EXPECT_TRUE(failures.count(raised))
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
            const velmora::reference::Prediction p = entry.predict(before);
            if (r.failed)
                EXPECT_TRUE(velmora::reference::explainedByAllocationFaults(r, p));
            else
                EXPECT_EQ(velmora::reference::compare(before, inputs, r, p), "");
        }
        EXPECT_EQ(liveArrayCount(), arraysBefore) << "arrays left behind";
        EXPECT_EQ(liveBlockCount(), blocksBefore) << "data blocks left behind";
        return succeeded;
    });
    EXPECT_TRUE(sweep.succeeded) << "the call never succeeded";
    EXPECT_EQ(sweep.failedAttempts, c.allocations)
        << "not every allocation of the call failed once";
    for (const Raised& expected : failures)
        EXPECT_TRUE(met.count(expected))
            << "never raised " << expected.identifier << " \"" << expected.message << "\"";
}

INSTANTIATE_TEST_SUITE_P(EveryPlugin, AllocationFaults,
                         ::testing::ValuesIn(velmora::testing::registeredPlugins()),
                         [](const auto& info) { return info.param.caseName; });

// A size limit below the result's data: every registered plug-in that
// creates a result refuses with its creation message, whatever its other
// allocations, each build in its own style.
TEST(AllocationLimit, AResultTooLargeForTheHostIsRefused) {
    const size_t arraysBefore = liveArrayCount(), blocksBefore = liveBlockCount();
    for (const RegisteredPlugin& registered : velmora::testing::registeredPlugins()) {
        const PluginReference& entry = velmora::reference::pluginReference(registered.file);
        if (!entry.oversized) continue;
        SCOPED_TRACE(entry.file);
        const std::vector<Value> inputs = entry.oversized->make();
        const Plugin& plugin = velmora::testing::plugin(entry.file);
        setAllocationLimit(velmora::reference::kSmallAllocationLimit);
        const CallResult r = plugin.call(entry.oversized->nlhs, pointers(inputs));
        clearAllocationFaults();
        EXPECT_TRUE(r.failed);
        EXPECT_EQ((Raised{r.identifier, r.message}), entry.oversized->refusal)
            << r.identifier << " \"" << r.message << "\"";
        EXPECT_TRUE(r.hostFaults.empty());
    }
    EXPECT_EQ(liveArrayCount(), arraysBefore);
    EXPECT_EQ(liveBlockCount(), blocksBefore);
}

}  // namespace
