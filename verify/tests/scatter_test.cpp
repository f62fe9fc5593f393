// The index-list plug-ins, loaded and called through the embedded host.
#include "case_table.h"
#include "double_compare.h"
#include "embedded_host.h"
#include "plugin_calls.h"
#include "scatter_failures.h"
#include "run_case.h"
#include "scatter_reference.h"
#include "wide_sizes.h"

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
constexpr const char* kBounds = catalogue::kOutOfBounds.message;

// The texts callers match, stated once: every other check takes them from
// the catalogue the plug-ins raise from.
TEST(Messages, AreTheTextsCallersMatch) {
    const std::vector<std::pair<velmora::Failure, std::string>> texts = {
        {catalogue::kArgumentCount,
         "Internal Error. Function was called with incorrect number of arguments."},
        {catalogue::kCountMismatch,
         "Internal Error. Left and Right Side assigment must be the same number of elements."},
        {catalogue::kOutOfBounds, "Internal Error. Assignment is out of bounds."},
        {catalogue::kOutOfMemory, "Internal Error. The result array cannot be created."},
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
                                                velmora::reference::scatterMemberNamed(name)->update);
    }
};


// ---- the family's promises over its cases (verify/cases/scatter_cases.cpp) -

using velmora::cases::Case;
using velmora::cases::CaseRun;
using velmora::cases::runCase;

std::vector<const Case*> scatterCases() {
    static const std::vector<Case> all = velmora::cases::scatterCases();
    std::vector<const Case*> pointers;
    for (const Case& c : all) pointers.push_back(&c);
    return pointers;
}

std::string caseName(const Case& c) { return c.name; }

class ScatterCases : public ::testing::TestWithParam<const Case*> {};

// An in-place member hands back input 1 itself, updated; scatterSumScaled a
// copy, input 1 untouched. On a refusal nothing is handed back, and only
// scatterSumScaled's copy, put into slot 1 before its loop, was made.
TEST_P(ScatterCases, HandBackInputOneOrACopy) {
    const Case& c = *GetParam();
    const CaseRun run = runCase(c, plugin(c.file));
    const CallResult& r = run.judged.result;
    EXPECT_EQ(run.judged.difference, "");
    EXPECT_EQ(run.statedDifference, "");
    if (run.inputs.held.empty() || c.sameArray) return;
    const Value& input = run.inputs.held[0];
    const bool copies = !velmora::reference::scatterMemberNamed(c.file)->inPlace;
    if (r.ok()) {
        ASSERT_TRUE(r.output(0));
        EXPECT_EQ(r.output(0).dims(), input.dims());
        EXPECT_EQ(r.output(0).sharesDataWith(input), !copies);
        if (copies) {
            EXPECT_FALSE(r.inputChanged[0]);
        }
        for (size_t i = 1; i < r.inputChanged.size(); ++i)
            EXPECT_FALSE(r.inputChanged[i]) << "input " << i + 1 << " was written";
    } else if (copies) {
        EXPECT_FALSE(r.inputChanged[0]);
        EXPECT_EQ(r.slotWritten[0], r.message == kBounds);
    } else {
        EXPECT_FALSE(r.slotWritten[0]);
    }
}

// Input 1 shared with a caller's variable: every check comes before the
// unsharing, which only the pair loop of an in-place member needs, so only a
// bounds failure of an in-place member finds input 1 unshared, and the
// variable keeps its values in every case.
TEST_P(ScatterCases, UnshareInputOneOnlyToWriteIt) {
    Case c = *GetParam();
    if (c.sameArray || !c.make || c.make().empty()) return;
    c.sharesInputOne = true;
    const CaseRun run = runCase(c, plugin(c.file));
    const CallResult& r = run.judged.result;
    EXPECT_EQ(run.statedDifference, "") << "the variable sharing input 1 changed";
    const bool writes = velmora::reference::scatterMemberNamed(c.file)->inPlace &&
                        (r.ok() || r.message == kBounds);
    const Value& input = run.inputs.held[0];
    if (input.classId() == mxDOUBLE_CLASS && input.data() != nullptr && input.elements() > 0) {
        EXPECT_EQ(run.inputs.partner.sharesDataWith(input), !writes);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ScatterCases, ::testing::ValuesIn(scatterCases()),
                         [](const auto& info) { return caseName(*info.param); });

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

// ---- failures ------------------------------------------------------------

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
    // Sizes of 2^32 and more: for a process whose size type holds them.
    VELMORA_SKIP_UNLESS_WIDE_SIZES();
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
        plugin("scatterIncrement"), 1, {&target, &target}, velmora::scatter::Update::increment);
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
