// Every registered plug-in, its reference entry's sample calls with each
// input in turn replaced by an array that holds no element data (cell,
// struct, function handle, object) or whose data the host cannot produce:
// the call is refused with the plug-in's identifier and message at its place
// in the checking order, nothing is written, and no input's data is asked for
// before a class test showed it holds data.
#include "catalogue.h"
#include "embedded_host.h"
#include "plugin_calls.h"
#include "registered_plugins.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace velmora::embedded;

namespace {

using velmora::reference::PluginReference;
using velmora::reference::Raised;
using velmora::testing::accepted;
using velmora::testing::plugin;
using velmora::testing::pointers;
using velmora::testing::RegisteredPlugin;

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

Raised refusalOf(const PluginReference& r, int input, Hostile kind) {
    return r.refusal(input, kind == Hostile::unavailable
                                ? velmora::reference::Unreadable::unavailable
                                : velmora::reference::Unreadable::noElementData);
}

// Every registered plug-in, each by its reference entry (a registered plug-in
// with none fails its tests, naming its file).
class HostileInputs : public ::testing::TestWithParam<RegisteredPlugin> {
protected:
    const PluginReference& reference() const {
        return velmora::reference::pluginReference(GetParam().file);
    }
};

// The base calls themselves succeed, and every input's data is asked for only
// after a class test of that input.
TEST_P(HostileInputs, ValidCallsTestEachClassBeforeAskingForData) {
    const PluginReference& c = reference();
    for (const auto& make : c.samples) {
        const std::vector<Value> inputs = make();
        const velmora::reference::Inputs before =
            velmora::reference::inputsOf(c.nlhs, pointers(inputs));
        const CallResult r = plugin(c.file).call(c.nlhs, pointers(inputs));
        ASSERT_TRUE(accepted(r));
        EXPECT_EQ(velmora::reference::compare(before, pointers(inputs), r, c.predict(before)), "");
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
    const PluginReference& c = reference();
    const size_t count = c.samples.front()().size();
    for (size_t position = 0; position < count; ++position) {
        for (Hostile kind : kHostile) {
            SCOPED_TRACE(std::string(nameOf(kind)) + " as input " + std::to_string(position + 1));
            // The first base call the stand-in fits (the first of all where
            // none does: the class is then tested before any size).
            std::vector<Value> inputs = c.samples.front()();
            for (const auto& make : c.samples) {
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

            const Raised expected = refusalOf(c, static_cast<int>(position) + 1, kind);
            const velmora::reference::Prediction p = c.predict(before);
            EXPECT_EQ(velmora::reference::compare(before, pointers(inputs), r, p), "");
            ASSERT_TRUE(p.failure) << "the reference accepts the call";
            EXPECT_EQ(p.failure->identifier, expected.identifier);
            EXPECT_EQ(p.failure->message, expected.message);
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

INSTANTIATE_TEST_SUITE_P(EveryPlugin, HostileInputs,
                         ::testing::ValuesIn(velmora::testing::registeredPlugins()),
                         [](const auto& info) { return info.param.caseName; });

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
