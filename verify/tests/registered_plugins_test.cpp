// Every registered plug-in against its reference entry: on random calls of
// many sizes (the sizes around the kernels' blocks of eight and sixteen, and
// the lookup's side-by-side walk above 2048 nodes), and on the calls the
// entry works out by hand, where the predictor and the plug-in must both give
// the pinned results. An entry without a random-call maker or without a
// worked example fails, naming the plug-in.
#include "catalogue.h"
#include "double_compare.h"
#include "embedded_host.h"
#include "plugin_calls.h"
#include "registered_plugins.h"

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
using velmora::reference::WorkedExample;
using velmora::reference::WorkedOutput;
using velmora::testing::accepted;
using velmora::testing::plugin;
using velmora::testing::pointers;
using velmora::testing::RegisteredPlugin;

class RandomCalls : public ::testing::TestWithParam<RegisteredPlugin> {};
class WorkedExamples : public ::testing::TestWithParam<RegisteredPlugin> {};
class OneOutputTooMany : public ::testing::TestWithParam<RegisteredPlugin> {};

// Pairs, nodes or elements of a call: empty, one, around the blocks of eight
// and sixteen, and large enough for the lookup's side-by-side walk (the
// makers cap what would take long to predict).
constexpr size_t kSizes[] = {0, 1, 2, 7, 8, 9, 15, 16, 17, 31, 64, 100, 1000, 3000};
constexpr unsigned kSeeds = 8;

TEST_P(RandomCalls, MatchTheirReference) {
    const PluginReference& r = velmora::reference::pluginReference(GetParam().file);
    ASSERT_TRUE(r.random) << "the reference entry of " << r.file
                          << " has no random-call maker: give it one in its family's header";
    size_t produced = 0;
    for (size_t size : kSizes)
        for (unsigned seed = 1; seed <= kSeeds; ++seed) {
            SCOPED_TRACE("size " + std::to_string(size) + ", seed " + std::to_string(seed));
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

std::vector<unsigned char> bytesOf(const std::vector<double>& values) {
    const auto* b = reinterpret_cast<const unsigned char*>(values.data());
    return {b, b + values.size() * sizeof(double)};
}

// What differs between the predicted outputs and the pinned ones, bit for
// bit; empty when they agree.
std::string predictedAgainstPinned(const Prediction& p, const std::vector<WorkedOutput>& pinned) {
    if (p.outputs.size() != pinned.size())
        return std::to_string(p.outputs.size()) + " outputs predicted, " +
               std::to_string(pinned.size()) + " pinned";
    for (size_t slot = 0; slot < pinned.size(); ++slot) {
        const auto& e = p.outputs[slot];
        const std::string where = "output " + std::to_string(slot + 1);
        if (e.dims != pinned[slot].dims) return where + ": other dimensions";
        if (!e.valuesPredicted) return where + ": values not predicted";
        if (e.bounded.empty()) {
            const std::vector<unsigned char> bytes = bytesOf(pinned[slot].values);
            if (!velmora::testing::sameBytesAsDoubles(e.bytes, bytes.data(), bytes.size()))
                return where + ": other values";
            continue;
        }
        if (e.bounded.size() != pinned[slot].values.size()) return where + ": other element count";
        for (size_t k = 0; k < e.bounded.size(); ++k)
            if (!e.bounded[k].compared ||
                !velmora::testing::sameDouble(static_cast<double>(e.bounded[k].value),
                                              pinned[slot].values[k]))
                return where + " element " + std::to_string(k) + ": other value";
    }
    return "";
}

TEST_P(WorkedExamples, PredictorAndPluginGiveThePinnedResults) {
    const PluginReference& r = velmora::reference::pluginReference(GetParam().file);
    ASSERT_FALSE(r.worked.empty()) << "the reference entry of " << r.file
                                   << " has no worked example: give it one in its family's header";
    for (const WorkedExample& w : r.worked) {
        SCOPED_TRACE(w.what);
        ASSERT_TRUE(w.refusal || !w.outputs.empty()) << "neither outputs nor a refusal pinned";
        const std::vector<Value> inputs = w.make();
        const Inputs before = velmora::reference::inputsOf(w.nlhs, pointers(inputs));
        const Prediction p = r.predict(before);
        const CallResult result = plugin(r.file).call(w.nlhs, pointers(inputs));
        EXPECT_TRUE(result.hostFaults.empty()) << result.hostFaults.front();
        if (w.refusal) {
            ASSERT_TRUE(p.failure) << "the reference accepts the call";
            EXPECT_EQ(*p.failure, *w.refusal);
            EXPECT_TRUE(result.failed);
            EXPECT_EQ(result.identifier, w.refusal->identifier);
            EXPECT_EQ(result.message, w.refusal->message);
        } else {
            ASSERT_FALSE(p.failure) << "the reference refuses: " << p.failure->message;
            EXPECT_EQ(predictedAgainstPinned(p, w.outputs), "");
            ASSERT_TRUE(accepted(result));
            ASSERT_GE(result.outputs.size(), w.outputs.size());
            for (size_t slot = 0; slot < w.outputs.size(); ++slot) {
                const Value& out = result.output(slot);
                ASSERT_TRUE(out) << "output " << slot + 1 << " missing";
                EXPECT_EQ(out.dims(), w.outputs[slot].dims) << "output " << slot + 1;
                EXPECT_TRUE(velmora::testing::sameDoubles(out.values(), w.outputs[slot].values))
                    << "output " << slot + 1 << ": " << velmora::testing::show(out.values());
            }
        }
        // Everything else the reference says of the call: what it prints,
        // which inputs it updates, whether output 1 is input 1's data.
        EXPECT_EQ(velmora::reference::compare(before, pointers(inputs), result, p), "");
    }
}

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

INSTANTIATE_TEST_SUITE_P(EveryPlugin, WorkedExamples,
                         ::testing::ValuesIn(velmora::testing::registeredPlugins()),
                         [](const auto& info) { return info.param.caseName; });

}  // namespace
