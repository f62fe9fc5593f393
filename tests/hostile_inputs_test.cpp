// Every plug-in, with each input in turn replaced by an array that holds no
// element data (cell, struct, function handle, object) or whose data the host
// cannot produce: the call is refused with the plug-in's identifier and
// message at its place in the checking order, nothing is written, and no
// input's data is asked for before a class test showed it holds data.
#include "collocation_reference.h"
#include "embedded_host.h"
#include "grid_reference.h"
#include "page_reference.h"
#include "plugin_calls.h"
#include "scatter_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace velmora::embedded;

namespace {

using velmora::testing::plugin;
using velmora::testing::pointers;

enum class Hostile { cell, structure, functionHandle, object, unavailable };
const Hostile kHostile[] = {Hostile::cell, Hostile::structure, Hostile::functionHandle,
                            Hostile::object, Hostile::unavailable};

const char* nameOf(Hostile h) {
    switch (h) {
        case Hostile::cell: return "cell";
        case Hostile::structure: return "struct";
        case Hostile::functionHandle: return "function handle";
        case Hostile::object: return "object";
        case Hostile::unavailable: return "unavailable data";
    }
    return "";
}

bool opaque(Hostile h) { return h == Hostile::functionHandle || h == Hostile::object; }

// The hostile array standing in for `original`: of its dimensions (and, for
// data the host cannot produce, its class) where the kind allows, so the
// call's size checks pass as they did; opaque arrays are 1 x 1.
Value standIn(Hostile h, const Value& original) {
    switch (h) {
        case Hostile::cell: return Value::cell(original.dims());
        case Hostile::structure: return Value::structure(original.dims(), 2);
        case Hostile::functionHandle: return Value::functionHandle();
        case Hostile::object: return Value::object();
        case Hostile::unavailable: return Value::unavailable(original.classId(), original.dims());
    }
    return Value();
}

struct Expected {
    std::string identifier;
    std::string message;
};

struct PluginCase {
    std::string name;  // test-name part
    std::string file;  // below the plug-in directory
    int nlhs;
    // Valid calls; an opaque stand-in goes into the first whose input at its
    // position is 1 x 1 (and whose other sizes then still agree).
    std::vector<std::function<std::vector<Value>()>> calls;
    // The refusal of `kind` at input `input` (1-based).
    std::function<Expected(int input, Hostile kind)> refusal;
    // The plug-in's reference, which must predict that refusal too.
    velmora::reference::Predictor predict;
};

void PrintTo(const PluginCase& c, std::ostream* os) { *os << c.name; }

Expected expected(const velmora::Failure& failure, int input) {
    return {failure.identifier, velmora::messageOf(failure, input)};
}

Expected scatterRefusal(int input, Hostile kind) {
    namespace scatter = velmora::scatter;
    return expected(kind == Hostile::unavailable ? scatter::kUnavailable : scatter::kNotElementData,
                    input);
}

Expected pagesRefusal(int input, Hostile kind) {
    namespace pages = velmora::pages;
    return expected(kind == Hostile::unavailable ? pages::kUnavailable : pages::kType, input);
}

Expected collocationRefusal(int input, Hostile kind) {
    namespace collocation = velmora::collocation;
    return expected(kind == Hostile::unavailable ? collocation::kUnavailable[input - 1]
                                                 : collocation::kNotElementData[input - 1],
                    input);
}

std::vector<PluginCase> cases() {
    using Values = std::vector<Value>;
    const auto list = [](std::vector<uint32_t> p) { return Value::uint32Row(p); };
    std::vector<PluginCase> all = {
        {"scatterSum", "scatterSum", 1,
         {[=] { return Values{Value::row({1, 2}), list({2}), Value::row({5, 6}), list({1})}; }},
         scatterRefusal,
         velmora::reference::predictorOf(velmora::reference::ScatterOp::sum)},
        {"scatterIncrement", "scatterIncrement", 1,
         {[=] { return Values{Value::row({1, 2}), list({2})}; }}, scatterRefusal,
         velmora::reference::predictorOf(velmora::reference::ScatterOp::increment)},
        {"scatterDecrement", "scatterDecrement", 1,
         {[=] { return Values{Value::row({1, 2}), list({1})}; }}, scatterRefusal,
         velmora::reference::predictorOf(velmora::reference::ScatterOp::decrement)},
        {"scatterSumScaled", "scatterSumScaled", 1,
         {[=] {
             return Values{Value::row({1, 1}), list({1}), Value::row({10, 20}), list({2}),
                           Value::row({0.5})};
         }},
         scatterRefusal,
         velmora::reference::predictorOf(velmora::reference::ScatterOp::sumScaled)},
        {"scatterDeductProduct", "scatterDeductProduct", 1,
         {[=] {
             return Values{Value::row({10, 1}), list({1}), Value::row({2, 3}), list({2}),
                           Value::row({0.5, 4}), list({1})};
         }},
         scatterRefusal,
         velmora::reference::predictorOf(velmora::reference::ScatterOp::deduct)},
        {"scatterDeductScaledProduct", "scatterDeductScaledProduct", 1,
         {[=] {
             return Values{Value::row({10, 1}), list({2}), Value::row({2, 3}), list({1}),
                           Value::row({0.5}), Value::row({4, 5}), list({2})};
         }},
         scatterRefusal,
         velmora::reference::predictorOf(velmora::reference::ScatterOp::deductScaled)},
        {"pagePremultiply", "pagePremultiply", 1,
         {[] {
             return Values{Value::doubles({4, 2, 2}, std::vector<double>(16, 1.0)),
                           Value::doubles({3, 2, 2}, std::vector<double>(12, 0.5))};
         }},
         pagesRefusal,
         velmora::reference::predictorOf(velmora::reference::Product::premultiply)},
        {"pageCongruence", "pageCongruence", 1,
         {[] {
             return Values{Value::doubles({4, 2, 2}, std::vector<double>(16, 1.0)),
                           Value::doubles({2, 3, 2}, std::vector<double>(12, 0.5))};
         }},
         pagesRefusal,
         velmora::reference::predictorOf(velmora::reference::Product::congruence)},
        {"collocationResidual", "collocationResidual", 2,
         {[] {
              return Values{Value::doubles({2, 2}, {0, 1, 1, 2}),
                            Value::doubles({2, 2}, {1, 0, 2, -1}), Value::row({0.5})};
          },
          // One state at one time step, no step sizes: states and states dot 1 x 1.
          [] {
              return Values{Value::scalar(1), Value::scalar(2), Value::doubles({0, 0})};
          }},
         collocationRefusal,
         velmora::reference::predictorOf(velmora::reference::Collocation{})},
    };
    // The lookup refuses other classes at its type test and unavailable data
    // as it raises out of memory, each build in its own style.
    for (const char* build : {"win64", "win32", "macos", ""}) {
        const std::string file =
            *build ? std::string(build) + "/nearestNodeLookup" : "nearestNodeLookup";
        const velmora::reference::GridBuild grids = velmora::reference::gridBuildOf(file);
        all.push_back(
            {std::string("nearestNodeLookup_") + (*build ? build : "default"), file, 2,
             {[] { return Values{Value::row({0, 1, 2}), Value::scalar(1.5)}; },
              [] { return Values{Value::scalar(1), Value::row({0.5, 2})}; }},
             [grids](int input, Hostile kind) -> Expected {
                 namespace catalogue = velmora::grids;
                 const velmora::Failure& failure = kind == Hostile::unavailable
                                                       ? catalogue::kUnavailable[input - 1]
                                                       : catalogue::kNotDouble[input - 1];
                 const velmora::reference::Raised r = velmora::reference::raised(failure, grids);
                 return {r.identifier, r.message};
             },
             velmora::reference::predictorOf(grids)});
    }
    return all;
}

class HostileInputs : public ::testing::TestWithParam<PluginCase> {};

// The base calls themselves succeed, and every input's data is asked for only
// after a class test of that input.
TEST_P(HostileInputs, ValidCallsTestEachClassBeforeAskingForData) {
    const PluginCase& c = GetParam();
    for (const auto& make : c.calls) {
        const std::vector<Value> inputs = make();
        const velmora::reference::Inputs before =
            velmora::reference::inputsOf(c.nlhs, pointers(inputs));
        const CallResult r = plugin(c.file).call(c.nlhs, pointers(inputs));
        ASSERT_TRUE(r.ok()) << r.message << (r.hostFaults.empty() ? "" : r.hostFaults[0]);
        if (c.predict) {
            EXPECT_EQ(velmora::reference::compare(before, pointers(inputs), r, c.predict(before)),
                      "");
        }
        std::vector<bool> tested(inputs.size() + 1, false), read(inputs.size() + 1, false);
        for (const HostCall& call : r.hostCalls) {
            const bool isData = call.operation == "mxGetData" || call.operation == "mxGetPr";
            if (!isData) tested[call.input] = true;
            if (isData) {
                EXPECT_TRUE(tested[call.input])
                    << call.operation << " of input " << call.input << " before its class test";
                read[call.input] = true;
            }
        }
        for (size_t input = 1; input <= inputs.size(); ++input)
            EXPECT_TRUE(read[input]) << "input " << input << " was never read";
    }
}

TEST_P(HostileInputs, AreRefusedInEveryPositionWithNothingChanged) {
    const PluginCase& c = GetParam();
    const size_t count = c.calls.front()().size();
    for (size_t position = 0; position < count; ++position) {
        for (Hostile kind : kHostile) {
            SCOPED_TRACE(std::string(nameOf(kind)) + " as input " + std::to_string(position + 1));
            // The first base call the stand-in fits (the first of all where
            // none does: the class is then tested before any size).
            std::vector<Value> inputs = c.calls.front()();
            for (const auto& make : c.calls) {
                std::vector<Value> candidate = make();
                if (!opaque(kind) || candidate[position].elements() == 1) {
                    inputs = std::move(candidate);
                    break;
                }
            }
            inputs[position] = standIn(kind, inputs[position]);
            // A second variable on input 1's data: a refusal must not unshare it.
            const Value alias = inputs[0];
            const std::vector<unsigned char> aliasBytes(
                static_cast<const unsigned char*>(alias.data()),
                static_cast<const unsigned char*>(alias.data()) + alias.dataBytes());
            const size_t arrays = liveArrayCount(), blocks = liveBlockCount();

            const velmora::reference::Inputs before =
                velmora::reference::inputsOf(c.nlhs, pointers(inputs));
            const CallResult r = plugin(c.file).call(c.nlhs, pointers(inputs));

            const Expected expected = c.refusal(static_cast<int>(position) + 1, kind);
            if (c.predict) {
                const velmora::reference::Prediction p = c.predict(before);
                EXPECT_EQ(velmora::reference::compare(before, pointers(inputs), r, p), "");
                ASSERT_TRUE(p.failure) << "the reference accepts the call";
                EXPECT_EQ(p.failure->identifier, expected.identifier);
                EXPECT_EQ(p.failure->message, expected.message);
            }
            EXPECT_TRUE(r.failed);
            EXPECT_TRUE(r.hostFaults.empty()) << r.hostFaults.front();
            EXPECT_EQ(r.identifier, expected.identifier);
            EXPECT_EQ(r.message, expected.message);
            EXPECT_EQ(r.printed, "");
            for (size_t slot = 0; slot < r.slotWritten.size(); ++slot)
                EXPECT_FALSE(r.slotWritten[slot]) << "slot " << slot + 1 << " written";
            EXPECT_EQ(r.strayArraysFreed, 0u);
            for (size_t i = 0; i < r.inputChanged.size(); ++i)
                EXPECT_FALSE(r.inputChanged[i]) << "input " << i + 1 << " changed";
            EXPECT_EQ(alias.sharesDataWith(inputs[0]), alias.dataBytes() != 0)
                << "input 1 was unshared";
            EXPECT_TRUE(std::equal(aliasBytes.begin(), aliasBytes.end(),
                                   static_cast<const unsigned char*>(alias.data())));
            EXPECT_EQ(liveArrayCount(), arrays);
            EXPECT_EQ(liveBlockCount(), blocks);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPlugin, HostileInputs, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param.name; });

// A cell's data is a table of addresses: read as doubles it would pass a
// size test of one double per element, so the class test must come first.
// Here a cell input 1 holds a table as long as the values it would be read
// as, and is left as it was.
TEST(HostileInputs, ACellTargetIsNeverWrittenThroughItsTable) {
    Value members[] = {Value::row({7}), Value::row({8})};
    Value target = Value::cell({1, 2}, {members[0], members[1]});
    const Value list = Value::uint32Row({1, 2});
    const CallResult r = plugin("scatterIncrement").call(1, {&target, &list});
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.message, velmora::messageOf(velmora::scatter::kNotElementData, 1));
    EXPECT_FALSE(r.inputChanged[0]);
    const auto* table = static_cast<mxArray* const*>(target.data());
    EXPECT_EQ(Value(mxCreateSharedDataCopy(table[1])).values(), (std::vector<double>{8}));
}

}  // namespace
