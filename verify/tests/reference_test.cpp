// The references on their own, on small data whose results are worked out by
// hand: what they predict, and that `compare` tells a wrong call from a right
// one; and the catalogue of their entries, against the registry and against
// the predictors. The plug-ins' suites and the fuzzers trust them from here on.
#include "catalogue.h"
#include "nearest_node_walk.h"
#include "registered_plugins.h"
#include "sweep.h"
#include "wide_sizes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace velmora::embedded;
using namespace velmora::reference;

namespace {

std::vector<const Value*> pointersTo(const std::vector<Value>& values) {
    std::vector<const Value*> out;
    for (const Value& v : values) out.push_back(&v);
    return out;
}

Inputs of(int nlhs, const std::vector<Value>& values, size_t limit = SIZE_MAX) {
    return inputsOf(nlhs, pointersTo(values), limit);
}

std::vector<unsigned char> bytesOf(const std::vector<double>& values) {
    const auto* b = reinterpret_cast<const unsigned char*>(values.data());
    return {b, b + values.size() * sizeof(double)};
}

Value list(const std::vector<uint32_t>& positions) { return Value::uint32Row(positions); }

std::string messageOf(const Prediction& p) { return p.failure ? p.failure->message : "none"; }

// ---- index-list updates ------------------------------------------------------

// The results and the checking order of the members are cases of the
// table (verify/cases/scatter_cases.cpp), which the plug-ins and this
// reference must both give.

TEST(ScatterReference, ABoundsFailureKeepsTheEarlierPairsAndPrintsThePair) {
    // pair 1: 10 - 4 * 2 = 2; pair 2: J position 3 is past J's 2 elements
    const std::vector<Value> in = {Value::row({10}), list({1, 1}), Value::row({2, 3}),
                                   list({1, 3}), Value::row({0.5, 4}), list({2, 1})};
    const Prediction p = predict(of(1, in), Update::deductProduct);
    ASSERT_TRUE(p.failure);
    EXPECT_EQ(p.failure->message, velmora::scatter::kOutOfBounds.message);
    EXPECT_EQ(p.slotsFilled, 0u);
    EXPECT_EQ(p.printed, "indG = 1, numG = 1, indJ = 3, numJ = 2\n, indh = 1, numh = 2");
    ASSERT_TRUE(p.updated.at(0));
    EXPECT_EQ(*p.updated[0], bytesOf({2}));

    // The copy of scatterSumScaled is in slot 1 already; input 1 is not written.
    const std::vector<Value> scaled = {Value::row({1}), list({1, 2}), Value::row({3}),
                                       list({1, 1}), Value::row({1, 1})};
    const Prediction q = predict(of(1, scaled), Update::sumScaled);
    ASSERT_TRUE(q.failure);
    EXPECT_EQ(q.failure->message, velmora::scatter::kOutOfBounds.message);
    EXPECT_EQ(q.slotsFilled, 1u);
    EXPECT_EQ(q.printed, "");
    EXPECT_FALSE(q.updated.at(0));
}

TEST(ScatterReference, BoundsAreRowsTimesColumnsModulo2To32) {
    // Sizes of 2^32 and more: for a process whose size type holds them.
    VELMORA_SKIP_UNLESS_WIDE_SIZES();
    // 65536 x 65537 holds 65536 * 65537 elements; its 32-bit bound is 65536.
    const std::vector<Value> ok = {Value::sparse(65536, 65537, 65536), list({65536})};
    EXPECT_FALSE(predict(of(1, ok), Update::increment).failure);
    const std::vector<Value> past = {Value::sparse(65536, 65537, 65536), list({65537})};
    EXPECT_EQ(messageOf(predict(of(1, past), Update::increment)),
              velmora::scatter::kOutOfBounds.message);
}

TEST(ScatterReference, AListThatIsTheTargetIsReadAsUpdated) {
    // Input 1 as its own list: positions 1, 2 in its first double; pair 1
    // adds 1 to element 1, which turns position 2 into 0x3FF00000.
    Value target = Value::doubles({2, 1});
    auto* words = static_cast<uint32_t*>(target.data());
    words[0] = 1;
    words[1] = 2;
    const Prediction p = predict(inputsOf(1, {&target, &target}), Update::increment);
    ASSERT_TRUE(p.failure);
    EXPECT_EQ(p.failure->message, velmora::scatter::kOutOfBounds.message);
    ASSERT_TRUE(p.updated.at(0) && p.updated.at(1)) << "both inputs are the target";
    double first;
    std::memcpy(&first, p.updated[0]->data(), sizeof first);
    uint32_t one = 1, two = 2;
    double before;
    std::memcpy(&before, &one, sizeof one);
    std::memcpy(reinterpret_cast<unsigned char*>(&before) + 4, &two, sizeof two);
    EXPECT_EQ(first, before + 1.0);
}

// ---- page products -----------------------------------------------------------

TEST(PageReference, ElementsTheBlasMayFormDifferentlyAreNotCompared) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<Value> in = {Value::doubles({2, 2}, {1, inf, 0, 4}), Value::row({1, 1})};
    const Prediction p = predict(of(1, in), Product::premultiply);
    ASSERT_FALSE(p.failure);
    const ExpectedArray& y = p.outputs.at(0);
    // Y(1) = 1 + inf and Y(2) = inf + 4 are formed from an infinity.
    EXPECT_FALSE(y.bounded.at(0).compared);
    EXPECT_FALSE(y.bounded.at(1).compared);

    // Only the shape of a product too large to form naively.
    const std::vector<Value> large = {Value::doubles({64, 64, 8}), Value::doubles({64, 64, 8})};
    const Prediction q = predict(of(1, large), Product::congruence);
    ASSERT_FALSE(q.failure);
    EXPECT_FALSE(q.outputs.at(0).valuesPredicted);
    EXPECT_EQ(q.outputs.at(0).dims, (Dims{64, 64, 8}));
}

// The size limit of a call: the result is refused one byte over it and
// accepted at it (the cases hold the refusals of every other check).
TEST(PageReference, RefusesAResultOverTheAllocationLimit) {
    namespace catalogue = velmora::pages;
    // J' * H * J of 2 x 3 x 2 multipliers on 4 x 2 x 2 blocks: 2 x 3 x 3 x 2
    // doubles, 288 bytes.
    const std::vector<Value> in = {Value::doubles({4, 2, 2}), Value::doubles({2, 3, 2})};
    const Prediction over = predict(of(1, in, 287), Product::congruence);
    ASSERT_TRUE(over.failure);
    EXPECT_EQ(over.failure->identifier, "velmora:InternalError");
    EXPECT_EQ(over.failure->message, catalogue::kOutOfMemory.message);
    EXPECT_EQ(over.creationMessages, std::set<std::string>{catalogue::kOutOfMemory.message});
    const Prediction at = predict(of(1, in, 288), Product::congruence);
    EXPECT_FALSE(at.failure) << messageOf(at);
}

// ---- compare -------------------------------------------------------------------

// A result made by hand, as the host would report a successful call.
CallResult succeeded(std::vector<Value> outputs) {
    CallResult r;
    r.slotWritten.assign(outputs.size(), true);
    r.outputs = std::move(outputs);
    return r;
}

CallResult failedWith(const Raised& raised, size_t slots = 1) {
    CallResult r;
    r.failed = true;
    r.identifier = raised.identifier;
    r.message = raised.message;
    r.outputs.resize(slots);
    r.slotWritten.assign(slots, false);
    return r;
}

TEST(Compare, TellsAWrongCallFromARightOne) {
    const std::vector<Value> in = {Value::doubles({1, 2}, {0, 1}), Value::doubles({1, 2}, {1, 3}),
                                   Value::scalar(0.5)};
    const Inputs before = of(2, in);
    const std::vector<const Value*> now = pointersTo(in);
    const Prediction p = predict(before, Collocation{});  // D = -1, S = 4
    EXPECT_EQ(compare(before, now, succeeded({Value::scalar(-1), Value::scalar(4)}), p), "");

    const double next = std::nextafter(-1.0, 0.0);
    EXPECT_NE(compare(before, now, succeeded({Value::scalar(next), Value::scalar(4)}), p), "")
        << "one unit of rounding off";
    EXPECT_NE(compare(before, now, succeeded({Value::scalar(-1)}), p), "") << "sums missing";
    EXPECT_NE(compare(before, now, succeeded({Value::row({-1, 0}), Value::scalar(4)}), p), "")
        << "misshaped";
    EXPECT_NE(compare(before, now, failedWith(raised(velmora::collocation::kStepCount)), p), "")
        << "a valid call refused";
    CallResult printing = succeeded({Value::scalar(-1), Value::scalar(4)});
    printing.printed = "x";
    EXPECT_NE(compare(before, now, printing, p), "") << "printed";

    // An input written by the call.
    const std::vector<Value> changed = {Value::doubles({1, 2}, {0, 2}), in[1], in[2]};
    EXPECT_NE(compare(before, pointersTo(changed),
                      succeeded({Value::scalar(-1), Value::scalar(4)}), p),
              "");
}

TEST(Compare, JudgesAFailureByIdentifierMessageAndSlots) {
    namespace catalogue = velmora::collocation;
    const std::vector<Value> in = {Value::doubles({2, 3}), Value::doubles({3, 3}),
                                   Value::row({1, 1})};
    const Inputs before = of(1, in);
    const Prediction p = predict(before, Collocation{});
    const std::vector<const Value*> now = pointersTo(in);
    EXPECT_EQ(compare(before, now, failedWith(raised(catalogue::kDerivativeRows)), p), "");
    EXPECT_NE(compare(before, now, failedWith(raised(catalogue::kDerivativeColumns)), p), "");
    EXPECT_NE(compare(before, now,
                      failedWith({"velmora:InternalError", catalogue::kDerivativeRows.message}),
                      p),
              "")
        << "another identifier";
    CallResult wrote = failedWith(raised(catalogue::kDerivativeRows));
    wrote.slotWritten[0] = true;
    EXPECT_NE(compare(before, now, wrote, p), "") << "a failed call filled a slot";
    EXPECT_NE(compare(before, now, succeeded({Value::doubles({2, 2})}), p), "");
}

TEST(Compare, BoundedElementsWithinTheirToleranceExactOnesBitForBit) {
    // [1 1] * [1 2; 2 4] = [3 6], within a few units of rounding
    const std::vector<Value> in = {Value::doubles({2, 2}, {1, 2, 0, 4}), Value::row({1, 1})};
    const Inputs before = of(1, in);
    const std::vector<const Value*> now = pointersTo(in);
    const Prediction p = predict(before, Product::premultiply);
    EXPECT_EQ(compare(before, now, succeeded({Value::row({3, 6})}), p), "");
    EXPECT_EQ(compare(before, now, succeeded({Value::row({3, std::nextafter(6.0, 7.0)})}), p), "")
        << "one unit of rounding is within the bound";
    EXPECT_NE(compare(before, now, succeeded({Value::row({3, 6.001})}), p), "");
    EXPECT_NE(
        compare(before, now,
                succeeded({Value::row({std::numeric_limits<double>::quiet_NaN(), 6})}), p),
        "");

    // The scalar path is exact: 0 * 1 added to 0 is +0, never -0.
    const std::vector<Value> scalar = {Value::scalar(1), Value::scalar(0)};
    const Inputs scalarBefore = of(1, scalar);
    const Prediction q = predict(scalarBefore, Product::congruence);
    EXPECT_EQ(compare(scalarBefore, pointersTo(scalar), succeeded({Value::scalar(0.0)}), q), "");
    EXPECT_NE(compare(scalarBefore, pointersTo(scalar), succeeded({Value::scalar(-0.0)}), q), "");
}

// Empty outputs hold no data block at all: judged by their shape alone.
TEST(Compare, EmptyOutputsByTheirShape) {
    const std::vector<Value> in = {Value::doubles({3, 1}), Value::doubles({3, 1}),
                                   Value::doubles({0, 0})};
    const Inputs before = of(2, in);
    const Prediction p = predict(before, Collocation{});
    ASSERT_FALSE(p.failure) << messageOf(p);
    const std::vector<const Value*> now = pointersTo(in);
    EXPECT_EQ(compare(before, now, succeeded({Value::doubles({3, 0}), Value::doubles({3, 0})}), p),
              "");
    EXPECT_NE(compare(before, now, succeeded({Value::doubles({3, 0}), Value::doubles({0, 3})}), p),
              "");
}

TEST(Compare, InPlaceOutputMustBeInputOnesData) {
    const std::vector<Value> in = {Value::row({1, 2}), list({2})};
    const Inputs before = of(1, in);
    const Prediction p = predict(before, Update::increment);
    // The plug-in's own way: input 1 updated, slot 1 sharing its data.
    Value target = Value::row({1, 3});
    const Value alias = target;
    const std::vector<const Value*> now = {&target, &in[1]};
    EXPECT_EQ(compare(before, now, succeeded({alias}), p), "");
    EXPECT_NE(compare(before, now, succeeded({Value::row({1, 3})}), p), "") << "a copy";
    // Input 1 left as it was.
    EXPECT_NE(compare(before, pointersTo(in), succeeded({in[0]}), p), "");
}

// ---- nearest-node lookup -------------------------------------------------------

// The lookup's cases (verify/cases/grid_cases.cpp) hold the reference to the
// positions and distances of each build. Here: its distances are predicted
// bit for bit, so a distance one unit in the last place off is told from the
// right one, in every build.
TEST(GridReference, TellsADistanceOneUnitInTheLastPlaceOff) {
    const std::vector<Value> in = {Value::row({0, 1, 2, 3}), Value::row({0.4, 0.5, 2.9})};
    for (const GridBuild& build : allGridBuilds()) {
        SCOPED_TRACE(build.definition);
        const Inputs before = of(2, in);
        const Prediction two = predict(before, build);
        ASSERT_FALSE(two.failure) << messageOf(two);
        const std::vector<const Value*> now = pointersTo(in);
        const Value positions = Value::row({1, 1, 4});
        EXPECT_EQ(compare(before, now,
                          succeeded({positions, Value::row({0.4, 0.5, 0.10000000000000009})}),
                          two),
                  "");
        EXPECT_NE(compare(before, now, succeeded({Value::row({1, 2, 4}), Value::row({0.4, 0.5, 0.1})}),
                          two),
                  "");
        EXPECT_NE(compare(before, now, succeeded({positions, Value::row({0.4, 0.5, 0.1})}), two),
                  "");
    }
}

// A plug-in's definitions select its build by the definition grid_builds.h
// gives each build, whatever other definitions it has; definitions that
// select none, two, or a build grid_builds.h does not declare are refused.
TEST(GridReference, DefinitionsSelectOneBuildOfGridBuilds) {
    const std::vector<GridBuild> all = allGridBuilds();
    ASSERT_FALSE(all.empty());
    std::set<std::string> definitions;
    for (const GridBuild& build : all) {
        SCOPED_TRACE(build.definition);
        EXPECT_TRUE(definitions.insert(build.definition).second) << "declared twice";
        for (const std::vector<std::string>& given :
             {std::vector<std::string>{build.definition},
              std::vector<std::string>{"OTHER=1", build.definition, "VELMORA_GRID_BUILD"}}) {
            const GridBuild selected = gridBuildOf(given);
            EXPECT_EQ(selected.definition, build.definition);
            EXPECT_TRUE(selected.behavesAs(build));
        }
    }
    const struct {
        const char* what;
        std::vector<std::string> definitions;
        const char* named;  // in the refusal
    } refused[] = {
        {"none", {}, "\"\""},
        {"no build among them", {"OTHER", "VELMORA_GRID"}, "\"OTHER,VELMORA_GRID\""},
        {"two builds", {all.front().definition, all.back().definition}, "select no single"},
        {"the same build twice", {all.front().definition, all.front().definition},
         "select no single"},
        {"a build not declared", {"VELMORA_GRID_BUILD_WIN16"}, "VELMORA_GRID_BUILD_WIN16"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        try {
            gridBuildOf(c.definitions);
            ADD_FAILURE() << "a build was selected";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
    }
}

// The lookup's builds of a plug-in list are its nearestNodeLookup entries, in
// the list's order, each with its file, folder and the build it selects.
TEST(GridReference, BuildsAmongAListAreItsLookupLinesByTheirDefinitions) {
    const std::vector<GridBuild> all = allGridBuilds();
    ASSERT_GE(all.size(), 2u);
    const std::string first = all.front().definition, last = all.back().definition;
    const std::vector<velmora::registry::ListedPlugin> list = {
        {"scatterSum", ".", false, {}, "scatter"},
        {"nearestNodeLookup", "a/b", false, {"X", first}, "grids"},
        {"otherLookup", "c", false, {last}, "grids"},
        {"nearestNodeLookup", ".", false, {last}, "grids"}};
    const std::vector<RegisteredGridBuild> builds = gridBuildsAmong(list);
    ASSERT_EQ(builds.size(), 2u);
    EXPECT_EQ(builds[0].file, "a/b/nearestNodeLookup");
    EXPECT_EQ(builds[0].folder, "a/b");
    EXPECT_EQ(builds[0].build.definition, first);
    EXPECT_EQ(builds[1].file, "nearestNodeLookup");
    EXPECT_EQ(builds[1].folder, ".");
    EXPECT_EQ(builds[1].build.definition, last);
}

// ---- the host's end of a call ------------------------------------------------

// A call the plug-in ends with fewer outputs than it asks for is refused by
// the host, after the plug-in filled the slots it gives; a statement call
// never is.
TEST(HostsEnd, ACallGivingFewerOutputsThanAskedForIsRefused) {
    struct Case {
        const char* file;
        int nlhs;
        const char* message;  // null: the call succeeds
        size_t slotsFilled;
    };
    const Case cases[] = {
        {"scatterSum", 2, "called for 2 outputs, but gives 1; no output was assigned", 1},
        {"scatterIncrement", 3, "called for 3 outputs, but gives 1; no output was assigned", 1},
        {"collocationResidual", 3, "called for 3 outputs, but gives 2; no output was assigned", 2},
        {"scatterSum", 1, nullptr, 0},
        {"collocationResidual", 0, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ", nlhs " + std::to_string(c.nlhs));
        const PluginReference& r = pluginReference(c.file);
        const std::vector<Value> inputs = r.samples.front()();
        const Prediction p = r.predict(of(c.nlhs, inputs));
        if (!c.message) {
            EXPECT_FALSE(p.failure) << messageOf(p);
            continue;
        }
        ASSERT_TRUE(p.failure);
        EXPECT_EQ(*p.failure, (Raised{"velmora:UnassignedOutputs", c.message}));
        EXPECT_EQ(p.slotsFilled, c.slotsFilled);
        EXPECT_TRUE(p.outputs.empty());
    }
}

// ---- the catalogue of entries ----------------------------------------------

// The registry and the catalogue list the same plug-in files: a plug-in added
// without an entry, or an entry left behind, fails here by its file.
TEST(PluginCatalogue, HoldsAnEntryForEveryRegisteredPluginAndNoOther) {
    const std::vector<std::string> registered = velmora::testing::registeredPluginFiles();
    ASSERT_FALSE(registered.empty());
    std::set<std::string> files;
    for (const PluginReference& r : pluginReferences()) {
        EXPECT_TRUE(files.insert(r.file).second) << "two entries for " << r.file;
        EXPECT_NE(std::find(registered.begin(), registered.end(), r.file), registered.end())
            << "entry " << r.file << " is not a registered plug-in";
    }
    for (const std::string& file : registered)
        EXPECT_TRUE(files.count(file)) << "registered plug-in " << file << " has no entry";
}

TEST(PluginCatalogue, AnUnknownFileIsRefusedByName) {
    EXPECT_EQ(findPluginReference("win16/nearestNodeLookup"), nullptr);
    try {
        pluginReference("win16/nearestNodeLookup");
        ADD_FAILURE() << "an unknown file was given an entry";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("\"win16/nearestNodeLookup\""), std::string::npos)
            << e.what();
    }
    ASSERT_NE(findPluginReference("scatterSum"), nullptr);
    EXPECT_EQ(&pluginReference("scatterSum"), findPluginReference("scatterSum"));
}

// What each input of a valid call holds, as the entry says it.
bool holdsOperand(const Value& v, Operand operand) {
    if (operand == Operand::positions) return v.classId() == mxUINT32_CLASS;
    if (v.classId() != mxDOUBLE_CLASS) return false;
    if (operand == Operand::values) return true;
    const std::vector<double> nodes = v.values();
    for (size_t k = 1; k < nodes.size(); ++k)
        if (!(nodes[k - 1] < nodes[k])) return false;
    return true;
}

// Every sample call and the allocation sweep's call are valid: the
// predictor accepts them, its creation messages are the entry's creation
// failures, and each input holds what the entry says it does.
TEST(PluginCatalogue, ItsCallsAreValidAndItsCreationFailuresThePredictors) {
    for (const PluginReference& r : pluginReferences()) {
        SCOPED_TRACE(r.file);
        std::set<std::string> creationMessages;
        for (const Raised& failure : r.creationFailures) creationMessages.insert(failure.message);
        ASSERT_FALSE(r.samples.empty());
        std::vector<std::pair<int, MakeCall>> calls;
        for (const MakeCall& sample : r.samples) calls.emplace_back(r.nlhs, sample);
        calls.emplace_back(r.allocation.nlhs, r.allocation.make);
        for (size_t i = 0; i < calls.size(); ++i) {
            SCOPED_TRACE(i + 1 < calls.size() ? "sample call " + std::to_string(i + 1)
                                              : std::string("allocation sweep's call"));
            const std::vector<Value> inputs = calls[i].second();
            ASSERT_EQ(inputs.size(), r.operands.size());
            for (size_t k = 0; k < inputs.size(); ++k)
                EXPECT_TRUE(holdsOperand(inputs[k], r.operands[k])) << "input " << k + 1;
            const Prediction p = r.predict(of(calls[i].first, inputs));
            EXPECT_FALSE(p.failure) << messageOf(p);
            EXPECT_EQ(p.creationMessages, creationMessages);
        }
        // Only a plug-in that writes input 1 in place unshares it, and only
        // a shared input 1 needs unsharing.
        EXPECT_TRUE(!r.allocation.unsharesInputOne || r.allocation.sharesInputOne);
        EXPECT_GT(r.allocation.allocations, 0u);
    }
}

// An input whose data cannot be read is refused as the entry says, by the
// predictor too, at every position of the plainest sample call.
TEST(PluginCatalogue, ItsRefusalsOfUnreadableDataAreThePredictors) {
    for (const PluginReference& r : pluginReferences()) {
        SCOPED_TRACE(r.file);
        for (size_t k = 0; k < r.operands.size(); ++k) {
            for (Unreadable why : {Unreadable::noElementData, Unreadable::unavailable}) {
                std::vector<Value> inputs = r.samples.front()();
                inputs[k] = why == Unreadable::unavailable
                                ? Value::unavailable(inputs[k].classId(), inputs[k].dims())
                                : Value::cell(inputs[k].dims());
                const Prediction p = r.predict(of(r.nlhs, inputs));
                const Raised expected = r.refusal(static_cast<int>(k) + 1, why);
                ASSERT_TRUE(p.failure) << "input " << k + 1;
                EXPECT_EQ(*p.failure, expected)
                    << "input " << k + 1 << ": predicted \"" << p.failure->message
                    << "\", the entry says \"" << expected.message << "\"";
            }
        }
    }
}

// A call the allocation-limit test makes is valid but for its result, which
// holds more than the limit lets the host give, and its refusal is one of the
// plug-in's creation failures.
TEST(PluginCatalogue, ItsOversizedCallsAskForMoreThanTheSmallLimit) {
    size_t oversized = 0;
    for (const PluginReference& r : pluginReferences()) {
        if (!r.oversized) continue;
        SCOPED_TRACE(r.file);
        ++oversized;
        EXPECT_TRUE(r.creationFailures.count(r.oversized->refusal)) << r.oversized->refusal.message;
        const std::vector<Value> inputs = r.oversized->make();
        const Prediction p = r.predict(of(r.oversized->nlhs, inputs));
        ASSERT_FALSE(p.failure) << messageOf(p);
        ASSERT_FALSE(p.outputs.empty());
        size_t elements = 1;
        for (mwSize d : p.outputs[0].dims) elements *= d;
        EXPECT_GT(elements * sizeof(double), kSmallAllocationLimit);
    }
    EXPECT_GT(oversized, 0u);
}

// ---- the random calls ----------------------------------------------------------

// The random call of `size` of entry `r`, seed `seed`.
std::vector<Value> randomCall(const PluginReference& r, size_t size, unsigned seed) {
    std::seed_seq sequence{static_cast<unsigned>(size), seed};
    std::mt19937_64 random(sequence);
    return r.random(random, size);
}

// Every entry's random calls give each input what the entry says it holds;
// a refusal is only ever a bounds failure of a list position, which the
// checks cannot see before the pairs are run.
TEST(PluginCatalogue, ItsRandomCallsHoldItsOperands) {
    for (const PluginReference& r : pluginReferences()) {
        SCOPED_TRACE(r.file);
        ASSERT_TRUE(r.random);
        for (size_t size : {0, 1, 9, 100, 3000})
            for (unsigned seed : sweep::seeds(4)) {
                SCOPED_TRACE("size " + std::to_string(size) + ", " + sweep::describe(seed));
                const std::vector<Value> inputs = randomCall(r, size, seed);
                ASSERT_EQ(inputs.size(), r.operands.size());
                for (size_t k = 0; k < inputs.size(); ++k)
                    EXPECT_TRUE(holdsOperand(inputs[k], r.operands[k])) << "input " << k + 1;
                const Prediction p = r.predict(of(r.nlhs, inputs));
                if (p.failure) {
                    EXPECT_EQ(p.failure->message, velmora::scatter::kOutOfBounds.message);
                }
                for (const ExpectedArray& out : p.outputs) EXPECT_TRUE(out.valuesPredicted);
            }
    }
}

// The index-list calls end both ways: every pair applied, or a stop at a
// failing pair, at times beyond the first eight pairs.
TEST(ScatterReference, RandomCallsStopAtAFailingPairNowAndThen) {
    SCOPED_TRACE(sweep::describe());
    for (const PluginReference& r : scatterReferences()) {
        SCOPED_TRACE(r.file);
        size_t completed = 0, stopped = 0, stoppedLate = 0;
        for (size_t size : {9, 17, 100})
            for (unsigned seed : sweep::seeds(16)) {
                const std::vector<Value> inputs = randomCall(r, size, seed);
                const Prediction p = r.predict(of(r.nlhs, inputs));
                if (!p.failure) {
                    ++completed;
                    continue;
                }
                ++stopped;
                // Past pair 8 when the call cut to its first eight pairs (the
                // lists and the weights) completes.
                const velmora::scatter::Member& member = *scatterMemberNamed(r.file);
                std::vector<Value> first8 = inputs;
                std::vector<int> counted(member.counted.begin(), member.counted.end());
                counted.push_back(2);
                for (int input : counted) {
                    const Value& whole = inputs[input - 1];
                    if (whole.classId() == mxUINT32_CLASS) {
                        std::vector<uint32_t> q(8);
                        std::memcpy(q.data(), whole.data(), sizeof(uint32_t) * q.size());
                        first8[input - 1] = Value::uint32Row(q);
                    } else {
                        const std::vector<double> w = whole.values();
                        first8[input - 1] = Value::row({w.begin(), w.begin() + 8});
                    }
                }
                stoppedLate += !r.predict(of(r.nlhs, first8)).failure;
            }
        EXPECT_GT(completed, 0u);
        EXPECT_GT(stopped, 0u);
        EXPECT_GT(stoppedLate, 0u);
    }
}

// Some random lookups are long enough, and of alike enough densities, for
// the side-by-side walk of the lanes.
TEST(GridReference, RandomCallsReachTheSideBySideWalk) {
    SCOPED_TRACE(sweep::describe());
    namespace walk = velmora::grids::detail;
    const PluginReference& r = pluginReference("nearestNodeLookup");
    size_t sideBySide = 0;
    for (unsigned seed : sweep::seeds(8)) {
        const std::vector<Value> inputs = randomCall(r, 3000, seed);
        const uint64_t n1 = inputs[0].elements(), n2 = inputs[1].elements();
        sideBySide += n1 / walk::kDenserGrid1 <= n2 && n2 / walk::kDenserGrid2 <= n1 &&
                      (n2 - walk::kProbeNodes - 1) / walk::kLanes >= walk::kMinLaneNodes;
    }
    EXPECT_GT(sideBySide, 0u);
}

// The random page stacks: symmetric blocks, at times several to a page and
// several pages.
TEST(PageReference, RandomCallsStackSymmetricBlocksOnSeveralPages) {
    SCOPED_TRACE(sweep::describe());
    for (const PluginReference& r : pageReferences()) {
        SCOPED_TRACE(r.file);
        size_t stacked = 0;
        for (size_t size : {9, 100, 1000})
            for (unsigned seed : sweep::seeds(4)) {
                const std::vector<Value> inputs = randomCall(r, size, seed);
                const Input H(inputs[0]);
                const size_t n = H.dims[1], blocks = H.dims[0] / n,
                             pages = H.dims.size() > 2 ? H.dims[2] : 1;
                for (size_t page = 0; page < pages; ++page)
                    for (size_t j = 0; j < blocks; ++j)
                        for (size_t a = 0; a < n; ++a)
                            for (size_t col = 0; col < a; ++col) {
                                const size_t base = page * H.dims[0] * n + j * n;
                                EXPECT_TRUE(velmora::testing::sameDouble(
                                    H.value(base + a + col * H.dims[0]),
                                    H.value(base + col + a * H.dims[0])));
                            }
                stacked += blocks > 1 && pages > 1;
            }
        EXPECT_GT(stacked, 0u);
    }
}

// Test names of the registered builds: the plug-in's name, with its folder,
// or "_default" beside builds of it that lie in folders.
TEST(RegisteredPlugins, CaseNamesTellTheBuildsApart) {
    const std::vector<std::string> files = {"scatterSum", "win64/nearestNodeLookup",
                                            "nearestNodeLookup", "a/b/pageCongruence"};
    const struct {
        std::string file;
        std::string name;
    } cases[] = {
        {"scatterSum", "scatterSum"},
        {"win64/nearestNodeLookup", "nearestNodeLookup_win64"},
        {"nearestNodeLookup", "nearestNodeLookup_default"},
        {"a/b/pageCongruence", "pageCongruence_a_b"},
        // A name that only ends like a build in a folder is another plug-in.
        {"Lookup", "Lookup"},
    };
    for (const auto& c : cases) EXPECT_EQ(velmora::testing::caseNameOf(c.file, files), c.name);
}

}  // namespace
