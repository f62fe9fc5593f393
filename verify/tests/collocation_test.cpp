// collocationResidual through the embedded host, and its kernel without one.
#include "collocation_failures.h"
#include "collocation_reference.h"
#include "double_compare.h"
#include "embedded_host.h"
#include "plugin_calls.h"
#include "trapezoidal_defects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

using namespace velmora::embedded;

namespace {

namespace catalogue = velmora::collocation;
constexpr const char* kSparsitySorting = catalogue::kSparsitySorting;
constexpr const char* kDiscretization = catalogue::kDiscretization;
constexpr const char* kInternalError = catalogue::kInternalError;
constexpr const char* kArgs = catalogue::kArgumentCount.message;
constexpr const char* kRows = catalogue::kDerivativeRows.message;
constexpr const char* kColumns = catalogue::kDerivativeColumns.message;
constexpr const char* kSteps = catalogue::kStepCount.message;

// The texts callers match, stated once: every other check takes them from
// the catalogue the plug-in raises from.
TEST(Messages, AreTheTextsCallersMatch) {
    using velmora::Failure;
    const std::vector<std::tuple<Failure, std::string, std::string>> texts = {
        {catalogue::kArgumentCount, "velmora:SparsitySorting",
         "Internal Error. Function was called with incorrect number of arguments."},
        {catalogue::kDerivativeRows, "velmora:Discretization",
         "Internal Error. number of states and number of states dot does not match."},
        {catalogue::kDerivativeColumns, "velmora:Discretization",
         "Internal Error. Number of time steps of states and states dot does not match."},
        {catalogue::kStepCount, "velmora:Discretization",
         "Internal Error. Number of time steps of states and number of step sizes does not "
         "match."},
        {catalogue::kNotElementData[0], "velmora:Discretization",
         "Internal Error. Input 1 (states) is not a numeric, char or logical array."},
        {catalogue::kNotElementData[1], "velmora:Discretization",
         "Internal Error. Input 2 (states dot) is not a numeric, char or logical array."},
        {catalogue::kNotElementData[2], "velmora:Discretization",
         "Internal Error. Input 3 (step sizes) is not a numeric, char or logical array."},
        {catalogue::kShortData[0], "velmora:Discretization",
         "Internal Error. Input 1 (states) must hold one double per element; its data hold "
         "fewer (not a full double array)."},
        {catalogue::kShortData[1], "velmora:Discretization",
         "Internal Error. Input 2 (states dot) must hold one double per element; its data "
         "hold fewer (not a full double array)."},
        {catalogue::kShortData[2], "velmora:Discretization",
         "Internal Error. Input 3 (step sizes) must hold one double per element; its data "
         "hold fewer (not a full double array)."},
        {catalogue::kUnavailable[0], "velmora:Discretization",
         "Internal Error. Input 1 (states) could not be expanded into memory by the host."},
        {catalogue::kUnavailable[1], "velmora:Discretization",
         "Internal Error. Input 2 (states dot) could not be expanded into memory by the host."},
        {catalogue::kUnavailable[2], "velmora:Discretization",
         "Internal Error. Input 3 (step sizes) could not be expanded into memory by the host."},
        {catalogue::kDefectsNotCreated, "velmora:InternalError",
         "Internal Error. Output 1 (defects) could not be created: out of memory."},
        {catalogue::kSumsNotCreated, "velmora:InternalError",
         "Internal Error. Output 2 (derivative sums) could not be created: out of memory."},
    };
    for (const auto& [failure, identifier, message] : texts) {
        EXPECT_EQ(failure.identifier, identifier);
        EXPECT_EQ(failure.message, message);
    }
}

const Plugin& plugin() { return velmora::testing::plugin("collocationResidual"); }

using velmora::testing::accepted;
using velmora::testing::pointers;
using velmora::testing::sameDoubles;
using velmora::testing::show;

// The call made and judged against the reference.
velmora::reference::Judged judged(int nlhs, const std::vector<const Value*>& inputs) {
    return velmora::reference::callAndJudge(plugin(), nlhs, inputs,
                                            velmora::reference::Collocation{});
}

// A matrix written row by row, stored column-major.
Value fromRows(const std::vector<std::vector<double>>& rows) {
    const size_t m = rows.size(), n = m ? rows[0].size() : 0;
    std::vector<double> values(m * n);
    for (size_t i = 0; i < m; ++i)
        for (size_t k = 0; k < n; ++k) values[i + k * m] = rows[i][k];
    return Value::doubles({m, n}, values);
}

class CollocationResidual : public ::testing::Test {
protected:
    void TearDown() override { clearAllocationFaults(); }
};

// ---- results ---------------------------------------------------------------

TEST_F(CollocationResidual, WorkedExample) {
    const Value X = fromRows({{0, 1, 3}, {1, 1, 0}});
    const Value F = fromRows({{1, 2, 2}, {0, -1, 0.5}});
    const Value h = Value::row({0.5, 0.25});
    const velmora::reference::Judged j = judged(2, {&X, &F, &h});
    EXPECT_EQ(j.difference, "");
    const CallResult& r = j.result;
    ASSERT_TRUE(accepted(r));
    EXPECT_EQ(r.output(0).dims(), (Dims{2, 2}));
    EXPECT_EQ(r.output(1).dims(), (Dims{2, 2}));
    EXPECT_EQ(r.output(0).values(), (std::vector<double>{-0.5, 0.5, 1, -0.875}));
    EXPECT_EQ(r.output(1).values(), (std::vector<double>{3, -1, 4, -0.5}));
    EXPECT_EQ(r.inputChanged, (std::vector<bool>{false, false, false}));
}

// One state over two time steps, where the grouping and the rounding of each
// operation decide the result: a fused multiply-add or another grouping of the
// terms gives a different double.
struct ArithmeticCase {
    const char* what;
    double x0, x1, f0, f1, h, defect, sum;
};

TEST_F(CollocationResidual, EachOperationRoundedOnItsOwnInTheFixedOrder) {
    const double third = 1.0 / 3.0;
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const ArithmeticCase cases[] = {
        // (1e16 + 2 - 1e16) - 1 = 1; 1e16 + 2 - (1e16 + 1) gives 0 or 2.
        {"state difference before the product", 1e16, 1e16 + 2, 0.5, 0.5, 1, 1, 1},
        // third * 3 rounds to 1 exactly; fused, 1 - third * 3 is about -5.55e-17.
        {"product rounded before the subtraction", 0, 1, third, 0, 3, 0, third},
        // the whole sum times h, no factor 1/2
        {"step times the whole sum", 0, 10, 1, 3, 2, 2, 4},
        {"infinite states give NaN", inf, inf, 0, 0, 1, nan, 0},
        {"NaN derivative propagates", 0, 1, nan, 0, 1, nan, nan},
    };
    for (const ArithmeticCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Value X = Value::row({c.x0, c.x1});
        const Value F = Value::row({c.f0, c.f1});
        const Value h = Value::scalar(c.h);
        const velmora::reference::Judged j = judged(2, {&X, &F, &h});
        EXPECT_EQ(j.difference, "");
        const CallResult& r = j.result;
        ASSERT_TRUE(accepted(r));
        EXPECT_TRUE(sameDoubles(r.output(0).values(), {c.defect})) << show(r.output(0).values());
        EXPECT_TRUE(sameDoubles(r.output(1).values(), {c.sum})) << show(r.output(1).values());
    }
}

// Values that differ everywhere, so an element taken from the wrong row,
// column or step shows.
std::vector<double> pattern(size_t count, double scale) {
    std::vector<double> v(count);
    for (size_t i = 0; i < count; ++i) v[i] = scale * std::sin(0.37 * double(i) + scale);
    return v;
}

TEST_F(CollocationResidual, MatchesTheReferenceAtSeveralSizes) {
    const std::pair<size_t, size_t> sizes[] = {{1, 2}, {3, 5}, {17, 4}, {64, 9}, {5, 33}};
    for (auto [n, N] : sizes) {
        SCOPED_TRACE(std::to_string(n) + " x " + std::to_string(N));
        const std::vector<double> x = pattern(n * N, 3.0), f = pattern(n * N, 0.7),
                                  steps = pattern(N - 1, 0.1);
        const Value X = Value::doubles({n, N}, x), F = Value::doubles({n, N}, f),
                    h = Value::column(steps);
        for (int nlhs : {0, 1, 2}) {
            SCOPED_TRACE("nlhs " + std::to_string(nlhs));
            const velmora::reference::Judged j = judged(nlhs, {&X, &F, &h});
            ASSERT_TRUE(accepted(j.result));
            ASSERT_FALSE(j.prediction.failure);
            EXPECT_EQ(j.difference, "");
        }
    }
}

TEST_F(CollocationResidual, StepSizesOfAnyShapeAreTakenInElementOrder) {
    const size_t n = 3, N = 5;
    const Value X = Value::doubles({n, N}, pattern(n * N, 2.0));
    const Value F = Value::doubles({n, N}, pattern(n * N, 0.5));
    const std::vector<double> steps = {0.5, 0.25, 2, 0.125};
    const Value row = Value::row(steps);
    const CallResult reference = plugin().call(2, {&X, &F, &row});
    ASSERT_TRUE(accepted(reference));
    const Value others[] = {Value::column(steps), Value::doubles({2, 2}, steps),
                            Value::doubles({2, 1, 2}, steps), Value::doubles({1, 1, 4}, steps)};
    for (const Value& h : others) {
        SCOPED_TRACE(::testing::PrintToString(h.dims()));
        const CallResult r = plugin().call(2, {&X, &F, &h});
        ASSERT_TRUE(accepted(r));
        EXPECT_EQ(r.output(0).values(), reference.output(0).values());
        EXPECT_EQ(r.output(1).values(), reference.output(1).values());
    }
    // The step order matters: reversed steps change the defects.
    const Value reversed = Value::row({0.125, 2, 0.25, 0.5});
    EXPECT_NE(plugin().call(1, {&X, &F, &reversed}).output(0).values(),
              reference.output(0).values());
}

struct EmptyCase {
    const char* what;
    Dims states, steps;
    Dims outputs;
};

TEST_F(CollocationResidual, EmptySizesGiveEmptyOutputs) {
    const EmptyCase cases[] = {
        {"N = 1, 0 x 0 steps", {3, 1}, {0, 0}, {3, 0}},
        {"N = 1, 1 x 0 steps", {3, 1}, {1, 0}, {3, 0}},
        {"N = 1, 0 x 1 steps", {2, 1}, {0, 1}, {2, 0}},
        {"n = 0", {0, 4}, {1, 3}, {0, 3}},
        {"n = 0, N = 1", {0, 1}, {0, 0}, {0, 0}},
    };
    for (const EmptyCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Value X = Value::doubles(c.states, pattern(c.states[0] * c.states[1], 1));
        const Value F = Value::doubles(c.states, pattern(c.states[0] * c.states[1], 2));
        const Value h = Value::doubles(c.steps, pattern(c.steps[0] * c.steps[1], 3));
        const CallResult r = plugin().call(2, {&X, &F, &h});
        ASSERT_TRUE(accepted(r));
        EXPECT_EQ(r.output(0).dims(), c.outputs);
        EXPECT_EQ(r.output(1).dims(), c.outputs);
    }
}

// ---- output slots ----------------------------------------------------------

TEST_F(CollocationResidual, FillsSlotTwoOnlyWhenTwoOutputsAreAskedFor) {
    const Value X = fromRows({{0, 1, 3}, {1, 1, 0}});
    const Value F = fromRows({{1, 2, 2}, {0, -1, 0.5}});
    const Value h = Value::row({0.5, 0.25});
    const std::vector<double> defects = {-0.5, 0.5, 1, -0.875};
    struct SlotCase {
        int nlhs;
        std::vector<bool> written;
    };
    const SlotCase cases[] = {{0, {true}}, {1, {true}}, {2, {true, true}}};
    for (const SlotCase& c : cases) {
        SCOPED_TRACE("nlhs = " + std::to_string(c.nlhs));
        const CallResult r = plugin().call(c.nlhs, {&X, &F, &h});
        // ok() includes "no write beyond the slots provided".
        EXPECT_TRUE(accepted(r));
        EXPECT_EQ(r.slotWritten, c.written);
        ASSERT_TRUE(r.output(0));
        EXPECT_EQ(r.output(0).values(), defects);
        EXPECT_EQ(r.strayArraysFreed, 0u);
    }
    // The plug-in never reads the output count: asked for three, it fills two
    // and no more, and the host refuses the call, handing back nothing.
    const CallResult r = plugin().call(3, {&X, &F, &h});
    EXPECT_TRUE(r.hostFaults.empty());
    EXPECT_EQ(r.slotWritten, (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.identifier, "velmora:UnassignedOutputs");
    EXPECT_FALSE(r.output(0));
    EXPECT_EQ(r.strayArraysFreed, 2u);
}

// ---- failures --------------------------------------------------------------

struct FailureCase {
    const char* what;
    std::function<std::vector<Value>()> inputs;
    const char* identifier;
    const char* message;
};


Value zeros(Dims dims) { return Value::doubles(dims); }

void expectNothingMade(const CallResult& r) {
    for (bool written : r.slotWritten) EXPECT_FALSE(written);
    EXPECT_EQ(r.strayArraysFreed, 0u);
    EXPECT_TRUE(r.hostFaults.empty());
}

TEST_F(CollocationResidual, ChecksRunInTheirOrderAndRaiseTheirIdentifiers) {
    const FailureCase cases[] = {
        {"no inputs", [] { return std::vector<Value>{}; }, kSparsitySorting, kArgs},
        {"two inputs", [] { return std::vector<Value>{zeros({2, 3}), zeros({2, 3})}; },
         kSparsitySorting, kArgs},
        {"four inputs, sizes wrong too",
         [] { return std::vector<Value>{zeros({2, 3}), zeros({4, 1}), zeros({1, 7}), zeros({1, 1})}; },
         kSparsitySorting, kArgs},
        {"rows differ",
         [] { return std::vector<Value>{zeros({2, 3}), zeros({3, 3}), zeros({1, 2})}; },
         kDiscretization, kRows},
        {"rows and columns differ: the row check comes first",
         [] { return std::vector<Value>{zeros({2, 3}), zeros({3, 4}), zeros({1, 9})}; },
         kDiscretization, kRows},
        {"columns differ",
         [] { return std::vector<Value>{zeros({2, 3}), zeros({2, 4}), zeros({1, 2})}; },
         kDiscretization, kColumns},
        {"columns and step count differ: the column check comes first",
         [] { return std::vector<Value>{zeros({2, 3}), zeros({2, 4}), zeros({1, 5})}; },
         kDiscretization, kColumns},
        {"one step size too many",
         [] { return std::vector<Value>{zeros({2, 3}), zeros({2, 3}), zeros({1, 3})}; },
         kDiscretization, kSteps},
        {"one step size too few",
         [] { return std::vector<Value>{zeros({2, 3}), zeros({2, 3}), zeros({1, 1})}; },
         kDiscretization, kSteps},
        {"N = 0 with no step sizes",
         [] { return std::vector<Value>{zeros({2, 0}), zeros({2, 0}), zeros({0, 0})}; },
         kDiscretization, kSteps},
        {"N = 0 with one step size",
         [] { return std::vector<Value>{zeros({2, 0}), zeros({2, 0}), zeros({1, 1})}; },
         kDiscretization, kSteps},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Value> inputs = c.inputs();
        const velmora::reference::Judged j = judged(2, pointers(inputs));
        EXPECT_EQ(j.difference, "");
        const CallResult& r = j.result;
        ASSERT_TRUE(r.failed);
        EXPECT_EQ(r.identifier, c.identifier);
        EXPECT_EQ(r.message, c.message);
        expectNothingMade(r);
    }
}

// Inputs whose data hold fewer doubles than their size: refused, naming the
// input, before any output exists. A size mismatch is still reported first.
TEST_F(CollocationResidual, RefusesInputsWhoseDataHoldTooFewDoubles) {
    const char* const names[] = {"Input 1 (states)", "Input 2 (states dot)",
                                 "Input 3 (step sizes)"};
    const Dims shapes[] = {{2, 4}, {2, 4}, {1, 3}};
    struct Narrow {
        const char* what;
        std::function<Value(const Dims&)> make;
    };
    const Narrow narrow[] = {
        {"single", [](const Dims& d) { return Value::numeric(mxSINGLE_CLASS, d); }},
        {"int32", [](const Dims& d) { return Value::numeric(mxINT32_CLASS, d); }},
        {"uint16", [](const Dims& d) { return Value::numeric(mxUINT16_CLASS, d); }},
        {"uint8", [](const Dims& d) { return Value::numeric(mxUINT8_CLASS, d); }},
        {"logical", [](const Dims& d) { return Value::numeric(mxLOGICAL_CLASS, d); }},
        {"char", [](const Dims& d) { return Value::numeric(mxCHAR_CLASS, d); }},
        {"sparse, one stored value short",
         [](const Dims& d) { return Value::sparse(d[0], d[1], d[0] * d[1] - 1); }},
        {"sparse, nothing stored", [](const Dims& d) { return Value::sparse(d[0], d[1], 0); }},
    };
    for (int input = 0; input < 3; ++input)
        for (const Narrow& kind : narrow) {
            SCOPED_TRACE(std::string(names[input]) + " " + kind.what);
            std::vector<Value> inputs = {zeros(shapes[0]), zeros(shapes[1]), zeros(shapes[2])};
            inputs[input] = kind.make(shapes[input]);
            ASSERT_TRUE(inputs[input]);
            const velmora::reference::Judged j = judged(2, pointers(inputs));
            EXPECT_EQ(j.difference, "");
            const CallResult& r = j.result;
            ASSERT_TRUE(r.failed);
            EXPECT_EQ(r.identifier, kDiscretization);
            EXPECT_EQ(r.message, catalogue::kShortData[input].message);
            expectNothingMade(r);
        }

    // The size checks come first.
    const Value X = Value::numeric(mxSINGLE_CLASS, {2, 4}), F = zeros({3, 4}),
                h = zeros({1, 3});
    const CallResult r = plugin().call(2, {&X, &F, &h});
    EXPECT_EQ(r.message, kRows);

    // N = 0 and step sizes of 3 x (2^64 - 1) / 3 elements (one stored): m + 1
    // wraps to 0 = N and the size checks pass, but the data hold one double.
    const Value empty = zeros({2, 0});
    const Value wrapping = Value::sparse(3, std::numeric_limits<size_t>::max() / 3, 1);
    ASSERT_TRUE(wrapping);
    const CallResult w = plugin().call(2, {&empty, &empty, &wrapping});
    ASSERT_TRUE(w.failed);
    EXPECT_EQ(w.identifier, kDiscretization);
    EXPECT_EQ(w.message, catalogue::kShortData[2].message);
    expectNothingMade(w);
}

// What holds one double per element is read: complex (its real parts), 64-bit
// integers (their bits), sparse storage with room for every element.
TEST_F(CollocationResidual, ReadsAnyInputWhoseDataHoldOneDoublePerElement) {
    const Value X = fromRows({{0, 1, 3}, {1, 1, 0}});
    const Value F = fromRows({{1, 2, 2}, {0, -1, 0.5}});
    const Value h = Value::row({0.5, 0.25});

    const Value complexX = Value::complexDoubles({2, 3});
    std::memcpy(complexX.pr(), X.pr(), 6 * sizeof(double));
    CallResult r = plugin().call(2, {&complexX, &F, &h});
    ASSERT_TRUE(accepted(r));
    EXPECT_EQ(r.output(0).values(), (std::vector<double>{-0.5, 0.5, 1, -0.875}));

    const Value integersF = Value::numeric(mxINT64_CLASS, {2, 3});  // all bits 0: doubles 0
    r = plugin().call(2, {&X, &integersF, &h});
    ASSERT_TRUE(accepted(r));
    EXPECT_EQ(r.output(0).values(), (std::vector<double>{1, 0, 2, -1}));
    // Integers holding the bits of F's doubles give F's result: no conversion.
    for (mxClassID c : {mxINT64_CLASS, mxUINT64_CLASS}) {
        const Value bitsOfF = Value::numeric(c, {2, 3});
        std::memcpy(bitsOfF.data(), F.pr(), 6 * sizeof(double));
        r = plugin().call(2, {&X, &bitsOfF, &h});
        ASSERT_TRUE(accepted(r));
        EXPECT_EQ(r.output(0).values(), (std::vector<double>{-0.5, 0.5, 1, -0.875}));
    }

    const Value sparseH = Value::sparse(1, 2, 2);
    sparseH.pr()[0] = 0.5;
    sparseH.pr()[1] = 0.25;
    r = plugin().call(2, {&X, &F, &sparseH});
    ASSERT_TRUE(accepted(r));
    EXPECT_EQ(r.output(0).values(), (std::vector<double>{-0.5, 0.5, 1, -0.875}));
}

// ---- allocation failures -----------------------------------------------------

TEST_F(CollocationResidual, OutputThatCannotBeMadeRaisesAndLeaksNothing) {
    const char* defectsMessage = catalogue::kDefectsNotCreated.message;
    const char* sumsMessage = catalogue::kSumsNotCreated.message;
    const Value X = Value::doubles({4, 6}, pattern(24, 1)), F = Value::doubles({4, 6}, pattern(24, 2));
    const Value h = Value::row(pattern(5, 3));
    // Each output is a header, then its data: the countdown fails each in turn.
    struct CountdownCase {
        int nlhs;
        size_t successes;
        const char* message;  // null: the call succeeds
    };
    const CountdownCase cases[] = {
        {2, 0, defectsMessage}, {2, 1, defectsMessage}, {2, 2, sumsMessage},
        {2, 3, sumsMessage},    {2, 4, nullptr},        {1, 0, defectsMessage},
        {1, 1, defectsMessage}, {1, 2, nullptr},
    };
    for (const CountdownCase& c : cases) {
        SCOPED_TRACE("nlhs " + std::to_string(c.nlhs) + ", successes " +
                     std::to_string(c.successes));
        const size_t arrays = liveArrayCount(), blocks = liveBlockCount();
        failAllocationsAfter(c.successes);
        const CallResult r = plugin().call(c.nlhs, {&X, &F, &h});
        clearAllocationFaults();
        EXPECT_TRUE(r.hostFaults.empty());
        if (c.message) {
            ASSERT_TRUE(r.failed);
            EXPECT_EQ(r.identifier, kInternalError);
            EXPECT_EQ(r.message, c.message);
            for (bool written : r.slotWritten) EXPECT_FALSE(written);
        } else {
            EXPECT_TRUE(accepted(r));
        }
        // Only the outputs of a successful call outlive it.
        const size_t handed = c.message ? 0 : static_cast<size_t>(std::max(c.nlhs, 1));
        EXPECT_EQ(liveArrayCount(), arrays + handed);
        EXPECT_EQ(liveBlockCount(), blocks + handed);
    }

    // A size limit below one output's data: the defects cannot be made.
    setAllocationLimit(4 * 5 * sizeof(double) - 1);
    const size_t arrays = liveArrayCount();
    const CallResult r = plugin().call(2, {&X, &F, &h});
    clearAllocationFaults();
    EXPECT_EQ(r.message, defectsMessage);
    EXPECT_EQ(liveArrayCount(), arrays);
}

// ---- the kernel alone --------------------------------------------------------

TEST(TrapezoidalDefectsKernel, WithoutSumsWritesTheSameDefectsAndNothingElse) {
    const size_t n = 7, N = 6;
    const std::vector<double> X = pattern(n * N, 3), F = pattern(n * N, 1), h = pattern(N - 1, 2);
    std::vector<double> D1(n * (N - 1)), S(n * (N - 1));
    velmora::collocation::trapezoidalDefects(n, N, X.data(), F.data(), h.data(), D1.data(), S.data());
    // A rogue value around and in D shows any element not written or written twice over.
    const double rogue = -1234.5;
    std::vector<double> D2(n * (N - 1) + 2, rogue);
    velmora::collocation::trapezoidalDefects(n, N, X.data(), F.data(), h.data(), D2.data() + 1,
                                             nullptr);
    EXPECT_EQ(D2.front(), rogue);
    EXPECT_EQ(D2.back(), rogue);
    EXPECT_EQ(std::vector<double>(D2.begin() + 1, D2.end() - 1), D1);
}

TEST(TrapezoidalDefectsKernel, SizeChecksInOrder) {
    using velmora::collocation::checkSizes;
    using velmora::collocation::SizeFault;
    struct SizeCase {
        velmora::collocation::CollocationSizes sizes;
        SizeFault fault;
    };
    const size_t huge = std::numeric_limits<size_t>::max();
    const SizeCase cases[] = {
        {{2, 3, 2, 3, 2}, SizeFault::none},
        {{2, 1, 2, 1, 0}, SizeFault::none},
        {{2, 3, 3, 4, 9}, SizeFault::derivativeRows},
        {{2, 3, 2, 4, 9}, SizeFault::derivativeColumns},
        {{2, 3, 2, 3, 3}, SizeFault::stepCount},
        {{2, 0, 2, 0, 0}, SizeFault::stepCount},
        // m + 1 wraps to 0 in unsigned arithmetic: passes here, so the data
        // check (m doubles) is what refuses such an input.
        {{2, 0, 2, 0, huge}, SizeFault::none},
    };
    for (const SizeCase& c : cases) EXPECT_EQ(checkSizes(c.sizes), c.fault);
}

}  // namespace
