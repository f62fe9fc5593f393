// Every registered plug-in against its reference entry: on random calls of
// many sizes (the sizes around the kernels' blocks of eight and sixteen, and
// the lookup's side-by-side walk above 2048 nodes), and one output more than
// it gives. An entry without a random-call maker fails, naming the plug-in.
// The calls worked out by hand are the case tables' (cases_test.cpp).
#include "catalogue.h"
#include "double_compare.h"
#include "embedded_host.h"
#include "plugin_calls.h"
#include "registered_plugins.h"
#include "sweep.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace velmora::embedded;

namespace {

using velmora::reference::Inputs;
using velmora::reference::PluginReference;
using velmora::reference::Prediction;
using velmora::testing::accepted;
using velmora::testing::plugin;
using velmora::testing::pointers;
using velmora::testing::RegisteredPlugin;

class RandomCalls : public ::testing::TestWithParam<RegisteredPlugin> {};
class OneOutputTooMany : public ::testing::TestWithParam<RegisteredPlugin> {};

// Pairs, nodes or elements of a call: empty, one, around the blocks of eight
// and sixteen, and large enough for the lookup's side-by-side walk (the
// makers cap what would take long to predict).
constexpr size_t kSizes[] = {0, 1, 2, 7, 8, 9, 15, 16, 17, 31, 64, 100, 1000, 3000};
constexpr unsigned kSeeds = 8;  // by default (sweep.h)

TEST_P(RandomCalls, MatchTheirReference) {
    const PluginReference& r = velmora::reference::pluginReference(GetParam().file);
    ASSERT_TRUE(r.random) << "the reference entry of " << r.file
                          << " has no random-call maker: give it one in its family's header";
    size_t produced = 0;
    for (size_t size : kSizes)
        for (unsigned seed : velmora::reference::sweep::seeds(kSeeds)) {
            SCOPED_TRACE("size " + std::to_string(size) + ", " +
                         velmora::reference::sweep::describe(seed));
            std::seed_seq sequence{static_cast<unsigned>(size), seed};
            std::mt19937_64 random(sequence);
            const std::vector<Value> inputs = r.random(random, size);
            const Inputs before = velmora::reference::inputsOf(r.nlhs, pointers(inputs));
            const Prediction p = r.predict(before);
            const CallResult result = plugin(r.file).call(r.nlhs, pointers(inputs));
            EXPECT_TRUE(result.hostFaults.empty()) << result.hostFaults.front();
            ASSERT_EQ(velmora::reference::compare(before, pointers(inputs), result, p), "");
            if (!p.failure && !p.outputs.empty() && !p.outputs[0].dims.empty()) ++produced;
        }
    // A maker whose calls were all refused would test the checks alone.
    EXPECT_GT(produced, 0u) << "no random call of " << r.file << " was valid";
}

INSTANTIATE_TEST_SUITE_P(EveryPlugin, RandomCalls,
                         ::testing::ValuesIn(velmora::testing::registeredPlugins()),
                         [](const auto& info) { return info.param.caseName; });

// A call for one output more than the plug-in gives fails, by the plug-in's
// own refusal or by the host's, as the reference predicts.
TEST_P(OneOutputTooMany, FailsAsItsReferencePredicts) {
    const PluginReference& r = velmora::reference::pluginReference(GetParam().file);
    const std::vector<Value> inputs = r.samples.front()();
    const int nlhs = r.nlhs + 1;
    const Inputs before = velmora::reference::inputsOf(nlhs, pointers(inputs));
    const Prediction p = r.predict(before);
    const CallResult result = plugin(r.file).call(nlhs, pointers(inputs));
    EXPECT_TRUE(result.hostFaults.empty()) << result.hostFaults.front();
    EXPECT_TRUE(p.failure) << "the reference accepts the call";
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(velmora::reference::compare(before, pointers(inputs), result, p), "");
}

INSTANTIATE_TEST_SUITE_P(EveryPlugin, OneOutputTooMany,
                         ::testing::ValuesIn(velmora::testing::registeredPlugins()),
                         [](const auto& info) { return info.param.caseName; });

}  // namespace
