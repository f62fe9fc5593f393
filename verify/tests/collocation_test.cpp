// collocationResidual through the embedded host, and its kernel without one.
// Its calls with their results and refusals are its cases
// (verify/cases/collocation_cases.cpp), which cases_test runs; here what only
// this plug-in promises: the slots it fills, the step sizes' shape, the
// outputs the host cannot make, and the kernel's own checks.
#include "case_table.h"
#include "collocation_failures.h"
#include "embedded_host.h"
#include "plugin_calls.h"
#include "run_case.h"
#include "trapezoidal_defects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

using namespace velmora::embedded;

namespace {

namespace catalogue = velmora::collocation;
constexpr const char* kInternalError = catalogue::kInternalError;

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
        {catalogue::kOutOfMemory[0], "velmora:InternalError",
         "Internal Error. Output 1 (defects) could not be created: out of memory."},
        {catalogue::kOutOfMemory[1], "velmora:InternalError",
         "Internal Error. Output 2 (derivative sums) could not be created: out of memory."},
    };
    for (const auto& [failure, identifier, message] : texts) {
        EXPECT_EQ(failure.identifier, identifier);
        EXPECT_EQ(failure.message, message);
    }
}

const Plugin& plugin() { return velmora::testing::plugin("collocationResidual"); }

using velmora::cases::Case;
using velmora::testing::accepted;

const Case& caseNamed(const std::string& name) {
    static const std::vector<Case> cases = velmora::cases::collocationCases();
    for (const Case& c : cases)
        if (c.name == name) return c;
    throw std::invalid_argument("no collocationResidual case " + name);
}

// Values that differ everywhere, so an element taken from the wrong row,
// column or step shows.
std::vector<double> pattern(size_t count, double scale) {
    std::vector<double> v(count);
    for (size_t i = 0; i < count; ++i) v[i] = scale * std::sin(0.37 * double(i) + scale);
    return v;
}

class CollocationResidual : public ::testing::Test {
protected:
    void TearDown() override { clearAllocationFaults(); }
};

// ---- output slots ----------------------------------------------------------

// Over every case: a call that succeeds fills slot 1, and slot 2 only when two
// outputs are asked for; a refused call makes no output at all, every check
// coming before the first array is made.
TEST_F(CollocationResidual, CasesFillSlotTwoOnlyWhenTwoOutputsAreAskedFor) {
    for (const Case& c : velmora::cases::collocationCases()) {
        SCOPED_TRACE(c.name);
        const velmora::cases::CaseRun run = velmora::cases::runCase(c, plugin());
        const CallResult& r = run.judged.result;
        EXPECT_TRUE(r.hostFaults.empty());
        EXPECT_EQ(r.strayArraysFreed, 0u);
        if (r.failed) {
            for (bool written : r.slotWritten) EXPECT_FALSE(written);
            continue;
        }
        // ok() includes "no write beyond the slots provided".
        EXPECT_TRUE(accepted(r));
        EXPECT_EQ(r.slotWritten, std::vector<bool>(c.nlhs >= 2 ? 2 : 1, true));
        EXPECT_EQ(r.inputChanged, std::vector<bool>(run.inputs.held.size(), false));
    }
}

// The plug-in never reads the output count past two: asked for three, it
// fills two and no more, and the host refuses the call, handing back nothing.
TEST_F(CollocationResidual, AskedForThreeOutputsFillsTwoAndTheHostRefuses) {
    const std::vector<Value> inputs = caseNamed("worked_example").make();
    const CallResult r = plugin().call(3, velmora::testing::pointers(inputs));
    EXPECT_TRUE(r.hostFaults.empty());
    EXPECT_EQ(r.slotWritten, (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.identifier, "velmora:UnassignedOutputs");
    EXPECT_FALSE(r.output(0));
    EXPECT_EQ(r.strayArraysFreed, 2u);
}

// ---- step sizes ------------------------------------------------------------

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

// ---- allocation failures -----------------------------------------------------

TEST_F(CollocationResidual, OutputThatCannotBeMadeRaisesAndLeaksNothing) {
    const char* defectsMessage = catalogue::kOutOfMemory[0].message;
    const char* sumsMessage = catalogue::kOutOfMemory[1].message;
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
