// The six index-list plug-ins, loaded and called through the embedded host.
#include "double_compare.h"
#include "embedded_host.h"
#include "plugin_calls.h"
#include "scatter_messages.h"
#include "scatter_reference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace velmora::embedded;

namespace {

namespace catalogue = velmora::scatter;
using velmora::messageOf;
constexpr const char* kId = catalogue::kIdentifier;
constexpr const char* kArgs = catalogue::kWrongArgumentCount.message;
constexpr const char* kCounts = catalogue::kCountMismatch.message;
constexpr const char* kBounds = catalogue::kOutOfBounds.message;

// The texts callers match, stated once: every other check takes them from
// the catalogue the plug-ins raise from.
TEST(Messages, AreTheTextsCallersMatch) {
    const std::vector<std::pair<velmora::Failure, std::string>> texts = {
        {catalogue::kWrongArgumentCount,
         "Internal Error. Function was called with incorrect number of arguments."},
        {catalogue::kCountMismatch,
         "Internal Error. Left and Right Side assigment must be the same number of elements."},
        {catalogue::kOutOfBounds, "Internal Error. Assignment is out of bounds."},
        {catalogue::kCannotCreate, "Internal Error. The result array cannot be created."},
        {catalogue::kNotElementData,
         "Internal Error. Input %d is not a numeric, char or logical array."},
        {catalogue::kShortValues,
         "Internal Error. Input %d holds too few bytes to be read as real double values."},
        {catalogue::kShortList,
         "Internal Error. Input %d holds too few bytes to be read as uint32 positions."},
        {catalogue::kUnavailable,
         "Internal Error. Input %d could not be expanded into memory by the host."},
    };
    for (const auto& [failure, text] : texts) {
        EXPECT_STREQ(failure.identifier, "velmora:SparsitySorting");
        EXPECT_EQ(failure.message, text);
    }
    // The input's number, filled in as the plug-ins raise it.
    EXPECT_EQ(messageOf(catalogue::kShortList, 7),
              "Internal Error. Input 7 holds too few bytes to be read as uint32 positions.");
}

using velmora::testing::accepted;
using velmora::testing::plugin;
using velmora::testing::pointers;
using velmora::testing::sameDoubles;
using velmora::testing::show;

Value list(const std::vector<uint32_t>& positions) { return Value::uint32Row(positions); }

using velmora::reference::Judged;

// A call whose inputs the test keeps, to look at input 1 afterwards.
struct Call {
    std::string name;
    std::vector<Value> inputs;
    CallResult run(int nlhs = 1) const { return plugin(name).call(nlhs, pointers(inputs)); }
    // The call made and judged against the reference of its plug-in.
    Judged judged(int nlhs = 1) const {
        return velmora::reference::callAndJudge(plugin(name), nlhs, pointers(inputs),
                                                *velmora::reference::scatterOpNamed(name));
    }
};

const double two53 = 9007199254740992.0;
const double tiny = std::ldexp(1.0, -30);

// ---- results ---------------------------------------------------------------

struct ResultCase {
    const char* what;
    Call call;
    std::vector<double> expected;  // slot 1, bit for bit
};

std::vector<ResultCase> resultCases() {
    const double p = 1 + tiny;
    return {
        {"sum repeats a target position in list order",
         {"scatterSum", {Value::row({0, 0}), list({2, 2, 1}), Value::row({1.5, 2.5, 4}),
                         list({1, 2, 3})}},
         {4, 4}},
        {"sum accepts a row list against a column list",
         {"scatterSum", {Value::row({1, 2, 3}), list({3, 1, 2}),
                         Value::column({10, 20, 30}), Value::uint32s({3, 1}, {1, 2, 3})}},
         {21, 32, 13}},
        {"sum with sizes unrelated to the pair count, last element of each array",
         {"scatterSum", {Value::doubles({2, 2}, {0, 0, 0, 7}), list({4}),
                         Value::row({0, 0, 0, 0, 0.5}), list({5})}},
         {0, 0, 0, 7.5}},
        {"increment rounds each addition on its own",
         {"scatterIncrement", {Value::row({two53, 1}), list({1, 1, 1, 2})}},
         {two53, 2}},
        {"decrement twice",
         {"scatterDecrement", {Value::row({5}), list({1, 1})}},
         {3}},
        {"sum scaled adds weighted source values into a copy",
         {"scatterSumScaled", {Value::row({1, 1}), list({1, 2, 1}), Value::row({10, 20}),
                               list({2, 1, 1}), Value::row({0.5, 2, 1})}},
         {21, 21}},
        {"sum scaled rounds the product before the addition",
         {"scatterSumScaled", {Value::row({-1}), list({1}), Value::row({p}), list({1}),
                               Value::row({p})}},
         {std::ldexp(1.0, -29)}},
        {"deduct product in list order",
         {"scatterDeductProduct", {Value::row({10}), list({1, 1}), Value::row({2, 3}),
                                   list({1, 2}), Value::row({0.5, 4}), list({2, 1})}},
         {0.5}},
        {"deduct product rounds the product before the subtraction",
         {"scatterDeductProduct", {Value::row({1}), list({1}), Value::row({p}), list({1}),
                                   Value::row({p}), list({1})}},
         {-std::ldexp(1.0, -29)}},
        {"deduct scaled product: h * J overflows before the weight",
         {"scatterDeductScaledProduct", {Value::row({0}), list({1}), Value::row({10}),
                                         list({1}), Value::row({0.1}), Value::row({1e308}),
                                         list({1})}},
         {-std::numeric_limits<double>::infinity()}},
        {"deduct scaled product rounds both products on their own",
         {"scatterDeductScaledProduct", {Value::row({1}), list({1}), Value::row({p}),
                                         list({1}), Value::row({p}), Value::row({p}),
                                         list({1})}},
         {-3 * tiny}},
        {"deduct scaled product over several pairs",
         {"scatterDeductScaledProduct", {Value::row({1, 2}), list({2, 1, 2}),
                                         Value::row({3, 5}), list({1, 2, 2}),
                                         Value::row({2, 0.5, -1}), Value::row({0.25, 4}),
                                         list({2, 1, 1})}},
         {1 - 5 * 0.25 * 0.5, 2 - 4 * 3 * 2 + 5 * 0.25}},
        {"empty lists change nothing",
         {"scatterSum", {Value::row({1, 2}), Value::uint32s({0, 0}, {}), Value::row({}),
                         Value::uint32s({1, 0}, {})}},
         {1, 2}},
        {"empty lists and weights give an unchanged copy",
         {"scatterSumScaled", {Value::row({1, 2}), list({}), Value::row({5}), list({}),
                               Value::row({})}},
         {1, 2}},
    };
}

class Results : public ::testing::TestWithParam<ResultCase> {};

void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.what; }

TEST_P(Results, SlotOneHoldsTheUpdatedTarget) {
    const ResultCase& c = GetParam();
    // The call gets shared-data copies of the case's inputs, as a script
    // passing its variables does; the case's own arrays must not change.
    const Call call = c.call;
    const std::vector<double> original = c.call.inputs[0].values();
    const Judged judged = call.judged();
    const CallResult& r = judged.result;
    EXPECT_EQ(judged.difference, "") << "the reference disagrees";
    ASSERT_TRUE(accepted(r));
    ASSERT_EQ(r.outputs.size(), 1u);
    ASSERT_TRUE(r.output(0));
    std::vector<double> got = r.output(0).values();
    EXPECT_TRUE(sameDoubles(got, c.expected)) << show(got) << "for " << c.what;
    EXPECT_EQ(r.output(0).dims(), call.inputs[0].dims());
    EXPECT_EQ(r.strayArraysFreed, 0u);
    for (size_t i = 1; i < r.inputChanged.size(); ++i)
        EXPECT_FALSE(r.inputChanged[i]) << "input " << i + 1 << " was written";
    EXPECT_EQ(c.call.inputs[0].values(), original);
    if (call.name == "scatterSumScaled") {
        EXPECT_FALSE(r.inputChanged[0]);
        EXPECT_FALSE(r.output(0).sharesDataWith(call.inputs[0]));
    } else {
        // In place: slot 1 shares input 1's updated data.
        EXPECT_TRUE(r.output(0).sharesDataWith(call.inputs[0]));
        EXPECT_EQ(call.inputs[0].values(), got);
    }
}

INSTANTIATE_TEST_SUITE_P(Scatter, Results, ::testing::ValuesIn(resultCases()),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// The result goes to slot 1 even when no output was asked for.
TEST(Scatter, OutputCountZeroStillFillsSlotOne) {
    Call c{"scatterIncrement", {Value::row({1, 1}), list({2})}};
    CallResult r = c.run(0);
    ASSERT_TRUE(accepted(r));
    ASSERT_TRUE(r.output(0));
    EXPECT_EQ(r.output(0).values(), (std::vector<double>{1, 2}));
}

// ---- the in-place contract -------------------------------------------------

// Call with every index valid, for each in-place member.
std::vector<Call> inPlaceCalls() {
    return {
        {"scatterSum", {Value::row({1, 2}), list({1}), Value::row({3}), list({1})}},
        {"scatterIncrement", {Value::row({1, 2}), list({2})}},
        {"scatterDecrement", {Value::row({1, 2}), list({2})}},
        {"scatterDeductProduct", {Value::row({1, 2}), list({1}), Value::row({3}), list({1}),
                                  Value::row({2}), list({1})}},
        {"scatterDeductScaledProduct", {Value::row({1, 2}), list({1}), Value::row({3}),
                                        list({1}), Value::row({2}), Value::row({2}),
                                        list({1})}},
    };
}

TEST(InPlace, ArraysSharingInputOneKeepTheirValues) {
    for (Call& c : inPlaceCalls()) {
        SCOPED_TRACE(c.name);
        const Value alias = c.inputs[0];  // a second variable on the same data
        ASSERT_TRUE(alias.sharesDataWith(c.inputs[0]));
        CallResult r = c.run();
        ASSERT_TRUE(accepted(r));
        EXPECT_EQ(alias.values(), (std::vector<double>{1, 2}));
        EXPECT_FALSE(alias.sharesDataWith(c.inputs[0]));
        EXPECT_TRUE(r.inputChanged[0]);
        EXPECT_NE(c.inputs[0].values(), alias.values());
        EXPECT_TRUE(r.output(0).sharesDataWith(c.inputs[0]));
    }
}

TEST(InPlace, AnUnsharedTargetIsWrittenWithoutACopy) {
    Call c = inPlaceCalls()[0];
    const uint64_t block = c.inputs[0].dataBlockId();
    CallResult r = c.run();
    ASSERT_TRUE(accepted(r));
    EXPECT_EQ(c.inputs[0].dataBlockId(), block);
    EXPECT_EQ(r.output(0).dataBlockId(), block);
}

// ---- failures --------------------------------------------------------------

struct FailureCase {
    const char* what;
    Call call;
    const char* message;
    bool unshares;                 // input 1 was made the call's own before failing
    std::vector<double> target;    // input 1 afterwards
};

std::vector<FailureCase> failureCases() {
    const auto t = [] { return Value::row({1, 2, 3}); };
    const uint32_t huge = 0xFFFFFFFFu;
    return {
        // input counts, whatever the inputs hold
        {"sum with 3 inputs", {"scatterSum", {t(), list({9}), t()}}, kArgs, false, {1, 2, 3}},
        {"sum with 5 inputs", {"scatterSum", {t(), list({1}), t(), list({1}), t()}}, kArgs,
         false, {1, 2, 3}},
        {"increment with 1 input", {"scatterIncrement", {t()}}, kArgs, false, {1, 2, 3}},
        {"decrement with 3 inputs", {"scatterDecrement", {t(), list({1}), t()}}, kArgs, false,
         {1, 2, 3}},
        {"sum scaled with 4 inputs", {"scatterSumScaled", {t(), list({1}), t(), list({1})}},
         kArgs, false, {1, 2, 3}},
        {"deduct product with 7 inputs",
         {"scatterDeductProduct", {t(), list({1}), t(), list({1}), t(), list({1}), t()}},
         kArgs, false, {1, 2, 3}},
        {"deduct scaled product with 6 inputs",
         {"scatterDeductScaledProduct", {t(), list({1}), t(), list({1}), t(), t()}}, kArgs,
         false, {1, 2, 3}},
        {"sum with no inputs", {"scatterSum", {}}, kArgs, false, {}},
        // element counts, before input 1 is unshared
        {"sum: 2 against 3 positions",
         {"scatterSum", {t(), list({1, 2}), t(), list({1, 2, 3})}}, kCounts, false, {1, 2, 3}},
        {"sum scaled: weights differ though the lists agree",
         {"scatterSumScaled", {t(), list({1, 2}), t(), list({1, 2}), Value::row({1})}},
         kCounts, false, {1, 2, 3}},
        {"deduct product: h list differs",
         {"scatterDeductProduct", {t(), list({1}), t(), list({1}), t(), list({1, 1})}},
         kCounts, false, {1, 2, 3}},
        {"deduct scaled product: weights differ",
         {"scatterDeductScaledProduct",
          {t(), list({1}), t(), list({1}), Value::row({1, 1}), t(), list({1})}},
         kCounts, false, {1, 2, 3}},
        {"deduct scaled product: h list differs",
         {"scatterDeductScaledProduct",
          {t(), list({1}), t(), list({1}), Value::row({1}), t(), list({})}},
         kCounts, false, {1, 2, 3}},
        // bounds, pair by pair: the pairs before the failing one stay applied
        {"sum: zero target position at pair 2",
         {"scatterSum", {t(), list({1, 0, 2}), t(), list({1, 1, 1})}}, kBounds, true,
         {2, 2, 3}},
        {"sum: source position one past its bound at pair 3",
         {"scatterSum", {t(), list({1, 2, 3}), Value::row({5, 6}), list({1, 2, 3})}}, kBounds,
         true, {6, 8, 3}},
        {"increment: position one past the bound",
         {"scatterIncrement", {t(), list({3, 4})}}, kBounds, true, {1, 2, 4}},
        {"decrement: zero position first", {"scatterDecrement", {t(), list({0, 1})}}, kBounds,
         true, {1, 2, 3}},
        {"decrement: 2^32 - 1", {"scatterDecrement", {t(), list({2, huge})}}, kBounds, true,
         {1, 1, 3}},
        {"deduct scaled product: h position past its bound",
         {"scatterDeductScaledProduct",
          {t(), list({1, 1}), t(), list({1, 1}), Value::row({1, 1}), Value::row({2}),
           list({1, 2})}},
         kBounds, true, {-1, 2, 3}},
        {"deduct scaled product: J position zero",
         {"scatterDeductScaledProduct",
          {t(), list({3}), t(), list({0}), Value::row({1}), t(), list({1})}},
         kBounds, true, {1, 2, 3}},
    };
}

class Failures : public ::testing::TestWithParam<FailureCase> {};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.what; }

TEST_P(Failures, RaiseTheFamilyErrorAndLeaveTheDocumentedState) {
    const FailureCase& c = GetParam();
    // The case's own input 1 shares its data with the call's input 1.
    const Call call = c.call;
    Value alias;
    if (!c.call.inputs.empty()) alias = c.call.inputs[0];
    const std::vector<double> before = alias ? alias.values() : std::vector<double>{};
    const Judged judged = call.judged();
    const CallResult& r = judged.result;
    EXPECT_EQ(judged.difference, "") << "the reference disagrees";
    EXPECT_TRUE(r.failed) << c.what;
    EXPECT_TRUE(r.hostFaults.empty()) << r.hostFaults[0];
    EXPECT_EQ(r.identifier, kId);
    EXPECT_EQ(r.message, c.message);
    EXPECT_TRUE(r.printed.empty()) << r.printed;
    ASSERT_EQ(r.outputs.size(), 1u);
    EXPECT_FALSE(r.output(0));
    if (call.name == "scatterSumScaled") {
        // The copy was put into slot 1 before the loop; input 1 is never written.
        EXPECT_EQ(r.slotWritten[0], std::string(c.message) == kBounds);
        EXPECT_FALSE(r.inputChanged[0]);
    } else {
        EXPECT_FALSE(r.slotWritten[0]);
    }
    EXPECT_EQ(r.strayArraysFreed, r.slotWritten[0] ? 1u : 0u);
    if (!alias) return;
    EXPECT_EQ(call.inputs[0].values(), c.target);
    EXPECT_EQ(alias.values(), before) << "an array sharing input 1 changed";
    EXPECT_EQ(alias.sharesDataWith(call.inputs[0]), !c.unshares);
}

INSTANTIATE_TEST_SUITE_P(Scatter, Failures, ::testing::ValuesIn(failureCases()),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(ScatterSumScaled, BoundsFailureLeavesInputOneUntouched) {
    Call c{"scatterSumScaled",
           {Value::row({1, 1}), list({1, 3}), Value::row({1}), list({1, 1}),
            Value::row({1, 1})}};
    CallResult r = c.run();
    ASSERT_TRUE(r.failed);
    EXPECT_EQ(r.message, kBounds);
    EXPECT_TRUE(r.slotWritten[0]);
    EXPECT_EQ(c.inputs[0].values(), (std::vector<double>{1, 1}));
    EXPECT_FALSE(r.inputChanged[0]);
}

TEST(ScatterSumScaled, ReportsItsInterfaceVersion) {
    const Plugin& p = plugin("scatterSumScaled");
    ASSERT_TRUE(p.hasApiVersion());
    EXPECT_EQ(p.apiVersion(), std::make_pair(0x2018Bu, 0x07300000u));
}

// ---- bounds are 32-bit: rows times columns modulo 2^32 ----------------------

// Sparse value arrays give huge row and column counts over little data.
TEST(Bounds, AreRowsTimesColumnsModulo2To32) {
    {  // 65536 x 65536: bound 0, every position fails
        Value target = Value::sparse(65536, 65536, 1);
        Value first = list({1});
        CallResult r = plugin("scatterIncrement").call(1, {&target, &first});
        EXPECT_TRUE(r.failed);
        EXPECT_EQ(r.message, kBounds);
    }
    {  // 65536 x 65537: bound 65536
        Value target = Value::sparse(65536, 65537, 65536);
        Value ok = list({65536});
        CallResult r = plugin("scatterIncrement").call(1, {&target, &ok});
        ASSERT_TRUE(accepted(r));
        EXPECT_EQ(target.values().back(), 1.0);
        Value past = list({65537});
        r = plugin("scatterIncrement").call(1, {&target, &past});
        EXPECT_EQ(r.message, kBounds);
    }
}

// ---- the diagnostic line of scatterDeductProduct ---------------------------

struct DiagnosticCase {
    std::vector<uint32_t> a, b, c;
    const char* printed;
};

TEST(ScatterDeductProduct, PrintsTheFailingPairBeforeFailing) {
    const std::vector<DiagnosticCase> cases = {
        {{4}, {1}, {1}, "indG = 4, numG = 3, indJ = 1, numJ = 4\n, indh = 1, numh = 5"},
        {{0}, {1}, {1}, "indG = 0, numG = 3, indJ = 1, numJ = 4\n, indh = 1, numh = 5"},
        {{1}, {0xFFFFFFFFu}, {1},
         "indG = 1, numG = 3, indJ = -1, numJ = 4\n, indh = 1, numh = 5"},
        {{1}, {1}, {0x80000000u},
         "indG = 1, numG = 3, indJ = 1, numJ = 4\n, indh = -2147483648, numh = 5"},
        {{1, 3, 9}, {1, 4, 1}, {1, 6, 1},
         "indG = 3, numG = 3, indJ = 4, numJ = 4\n, indh = 6, numh = 5"},
    };
    for (const DiagnosticCase& d : cases) {
        SCOPED_TRACE(d.printed);
        Call call{"scatterDeductProduct",
                  {Value::row({0, 0, 0}), list(d.a), Value::row({1, 1, 1, 1}), list(d.b),
                   Value::row({1, 1, 1, 1, 1}), list(d.c)}};
        const Judged judged = call.judged();
        EXPECT_EQ(judged.difference, "");
        const CallResult& r = judged.result;
        EXPECT_TRUE(r.failed);
        EXPECT_EQ(r.identifier, kId);
        EXPECT_EQ(r.message, kBounds);
        EXPECT_EQ(r.printed, d.printed);
    }
}

TEST(ScatterDeductScaledProduct, NeverPrints) {
    Call call{"scatterDeductScaledProduct",
              {Value::row({0}), list({2}), Value::row({1}), list({1}), Value::row({1}),
               Value::row({1}), list({1})}};
    CallResult r = call.run();
    EXPECT_EQ(r.message, kBounds);
    EXPECT_EQ(r.printed, "");
}

// ---- inputs whose data is smaller than the reading assumes -----------------

struct ShortDataCase {
    const char* what;
    Call call;
    std::string message;
};

TEST(ShortData, IsRefusedBeforeAnythingChanges) {
    const auto t = [] { return Value::row({1, 2}); };
    const std::vector<ShortDataCase> cases = {
        {"uint8 target list",
         {"scatterIncrement", {t(), Value::numeric(mxUINT8_CLASS, {1, 3})}},
         messageOf(catalogue::kShortList, 2)},
        {"int16 source list",
         {"scatterSum", {t(), list({1, 1}), t(), Value::numeric(mxINT16_CLASS, {2, 1})}},
         messageOf(catalogue::kShortList, 4)},
        {"single target",
         {"scatterDecrement", {Value::numeric(mxSINGLE_CLASS, {1, 4}), list({1})}},
         messageOf(catalogue::kShortValues, 1)},
        {"single h values",
         {"scatterDeductProduct",
          {t(), list({1}), t(), list({1}), Value::numeric(mxSINGLE_CLASS, {3, 1}), list({1})}},
         messageOf(catalogue::kShortValues, 5)},
        {"int32 weights",
         {"scatterSumScaled",
          {t(), list({1}), t(), list({1}), Value::numeric(mxINT32_CLASS, {1, 1})}},
         messageOf(catalogue::kShortValues, 5)},
        {"uint16 weights",
         {"scatterDeductScaledProduct",
          {t(), list({1}), t(), list({1}), Value::numeric(mxUINT16_CLASS, {1, 1}), t(),
           list({1})}},
         messageOf(catalogue::kShortValues, 5)},
        {"sparse source with fewer stored values than elements",
         {"scatterSum", {t(), list({1}), Value::sparse(10, 10, 3), list({1})}},
         messageOf(catalogue::kShortValues, 3)},
        {"logical J list",
         {"scatterDeductScaledProduct",
          {t(), list({1}), t(), Value::numeric(mxLOGICAL_CLASS, {1, 1}), Value::row({1}), t(),
           list({1})}},
         messageOf(catalogue::kShortList, 4)},
    };
    for (const ShortDataCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Value alias = c.call.inputs[0];
        const Judged judged = c.call.judged();
        EXPECT_EQ(judged.difference, "");
        const CallResult& r = judged.result;
        EXPECT_TRUE(r.failed);
        EXPECT_TRUE(r.hostFaults.empty());
        EXPECT_EQ(r.identifier, kId);
        EXPECT_EQ(r.message, c.message);
        EXPECT_FALSE(r.slotWritten[0]);
        EXPECT_TRUE(alias.sharesDataWith(c.call.inputs[0])) << "input 1 was unshared";
        for (bool changed : r.inputChanged) EXPECT_FALSE(changed);
    }
}

// Data of at least the bytes read is read as the family reads it, whatever
// its class: an int32 list holds the same bits as a uint32 one, and a double
// array read as a list gives two positions per element.
TEST(ShortData, WiderDataIsReadWithoutLookingAtTheClass) {
    Value target = Value::row({0, 0, 0});
    Value asInt32 = Value::numeric(mxINT32_CLASS, {1, 2});
    static_cast<int32_t*>(asInt32.data())[0] = 3;
    static_cast<int32_t*>(asInt32.data())[1] = 1;
    CallResult r = plugin("scatterIncrement").call(1, {&target, &asInt32});
    ASSERT_TRUE(accepted(r));
    EXPECT_EQ(target.values(), (std::vector<double>{1, 0, 1}));

    Value asDouble = Value::numeric(mxDOUBLE_CLASS, {1, 1});
    static_cast<uint32_t*>(asDouble.data())[0] = 2;
    static_cast<uint32_t*>(asDouble.data())[1] = 3;
    r = plugin("scatterIncrement").call(1, {&target, &asDouble});
    ASSERT_TRUE(accepted(r));
    EXPECT_EQ(target.values(), (std::vector<double>{1, 1, 1}))
        << "only the first of the two uint32 values in the element is a pair";
}

// ---- against the reference, on random data ----------------------------------

// Every member over the same long random lists, judged pair by pair by the
// reference (each product and sum rounded on its own, in list order).
TEST(Scatter, MatchesTheReferenceOnRandomData) {
    uint64_t state = 12345;
    const auto next = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(state >> 33);
    };
    const size_t size = 50, pairs = 2000;
    std::vector<double> target(size), source(size), weights(pairs);
    std::vector<uint32_t> a(pairs), b(pairs), c(pairs);
    for (auto& x : target) x = next() / 65536.0 - 16000;
    for (auto& x : source) x = next() / 3e5;
    for (auto& x : weights) x = next() / 7e8;
    for (size_t k = 0; k < pairs; ++k) {
        a[k] = next() % size + 1;
        b[k] = next() % size + 1;
        c[k] = next() % size + 1;
    }
    const std::vector<Call> calls = {
        {"scatterSum", {Value::row(target), list(a), Value::row(source), list(b)}},
        {"scatterIncrement", {Value::row(target), list(a)}},
        {"scatterDecrement", {Value::row(target), list(a)}},
        {"scatterSumScaled",
         {Value::row(target), list(a), Value::row(source), list(b), Value::row(weights)}},
        {"scatterDeductProduct",
         {Value::row(target), list(a), Value::row(source), list(b), Value::row(source),
          list(c)}},
        {"scatterDeductScaledProduct",
         {Value::row(target), list(a), Value::row(source), list(b), Value::row(weights),
          Value::row(source), list(c)}},
    };
    for (const Call& call : calls) {
        SCOPED_TRACE(call.name);
        const Judged judged = call.judged();
        ASSERT_TRUE(accepted(judged.result));
        ASSERT_FALSE(judged.prediction.failure);
        EXPECT_EQ(judged.difference, "");
        EXPECT_NE(judged.result.output(0).values(), target) << "the lists changed nothing";
    }
}

// Long lists run through the loop's faster path (eight pairs checked at
// once, then applied); a bad position anywhere in them must still stop the
// call exactly there, with every pair before it applied.
TEST(Scatter, LongListsStopExactlyAtTheFailingPair) {
    const size_t size = 64;
    for (size_t failing : {size_t{0}, size_t{7}, size_t{8}, size_t{22}, size_t{60},
                           size_t{95}, size_t{99}, size_t{100}}) {
        SCOPED_TRACE("bad pair " + std::to_string(failing));
        const size_t pairs = 100;
        std::vector<uint32_t> a(pairs), b(pairs);
        for (size_t k = 0; k < pairs; ++k) {
            a[k] = static_cast<uint32_t>((k * 37) % size + 1);
            b[k] = static_cast<uint32_t>((k * 11) % size + 1);
        }
        if (failing < pairs) (failing % 2 ? b : a)[failing] = failing % 3 ? 0 : size + 1;
        std::vector<double> source(size);
        for (size_t i = 0; i < size; ++i) source[i] = 0.5 + static_cast<double>(i);
        Call call{"scatterSum", {Value::column(std::vector<double>(size, 1.0)), list(a),
                                 Value::column(source), list(b)}};
        // The reference holds input 1 as the pairs before the failing one left it.
        const Judged judged = call.judged();
        EXPECT_EQ(judged.difference, "");
        const CallResult& r = judged.result;
        EXPECT_EQ(r.failed, failing < pairs);
        if (failing < pairs) {
            EXPECT_EQ(r.message, kBounds);
        }
        EXPECT_TRUE(r.hostFaults.empty());
        // Pairs 1 .. failing applied, and no more: the last one applied shows.
        if (failing > 0 && failing < pairs) {
            EXPECT_NE(call.inputs[0].values(), std::vector<double>(size, 1.0));
        }
    }
}

// Input 1 passed as its own index list: each pair reads its position after
// the pairs before it have written the target. Here pair 1 turns position 2
// into 0x3FF00000, so the call must stop at pair 2.
TEST(Scatter, AListThatIsTheTargetIsReadPairByPair) {
    Value target = Value::doubles({16, 1});
    auto* words = static_cast<uint32_t*>(target.data());
    for (uint32_t i = 0; i < 16; ++i) words[i] = i + 1;  // positions 1 .. 16
    const Judged judged = velmora::reference::callAndJudge(
        plugin("scatterIncrement"), 1, {&target, &target}, velmora::reference::ScatterOp::increment);
    EXPECT_EQ(judged.difference, "");
    const CallResult& r = judged.result;
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.message, kBounds);
    EXPECT_TRUE(r.hostFaults.empty());
    EXPECT_EQ(words[0], 0u);
    EXPECT_EQ(words[1], 0x3FF00000u);
    EXPECT_EQ(words[2], 3u) << "pair 3 or later was applied";
}

TEST(Scatter, LeavesNoArrayBehind) {
    const size_t before = liveArrayCount();
    for (int i = 0; i < 3; ++i) {
        Call c = inPlaceCalls()[static_cast<size_t>(i)];
        CallResult r = c.run();
        ASSERT_TRUE(accepted(r));
    }
    EXPECT_EQ(liveArrayCount(), before);
}

}  // namespace
