// pagePremultiply and pageCongruence through the embedded host: results
// against a naive product with every BLAS, the exact BLAS calls, what the
// family's cases (verify/cases/page_cases.cpp) promise beyond their outcome
// (no BLAS call for a refusal or an empty result, no working memory left),
// allocation faults, and the kernels apart from the host.
#include "case_table.h"
#include "countdown.h"
#include "embedded_host.h"
#include "plugin_calls.h"
#include "page_kernels.h"
#include "page_failures.h"
#include "page_reference.h"
#include "recording_blas.h"
#include "run_case.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace velmora::embedded;
using namespace velmora::testing;
namespace pages = velmora::pages;

using velmora::reference::Product;

const char* nameOf(Product product) { return pages::memberOf(product).name; }

const Plugin& premultiply() { return plugin(nameOf(Product::premultiply)); }

const Plugin& congruence() { return plugin(nameOf(Product::congruence)); }

const Plugin& pluginFor(Product product) {
    return product == Product::premultiply ? premultiply() : congruence();
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Clears allocation faults however a test leaves.
struct AllocationFaults {
    ~AllocationFaults() { clearAllocationFaults(); }
};

// What every refused call must look like: the family's identifier and the
// message, no output, inputs as they were, nothing left behind.
void expectRefused(const CallResult& result, const std::string& message,
                   size_t strayArrays = 0) {
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(result.identifier, pages::kIdentifier);
    EXPECT_EQ(result.message, message);
    EXPECT_TRUE(result.hostFaults.empty()) << ::testing::PrintToString(result.hostFaults);
    ASSERT_FALSE(result.slotWritten.empty());
    EXPECT_FALSE(result.slotWritten[0]);
    EXPECT_TRUE(result.outputs.empty() || !result.outputs[0]);
    for (size_t i = 0; i < result.inputChanged.size(); ++i)
        EXPECT_FALSE(result.inputChanged[i]) << "input " << i + 1;
    EXPECT_EQ(result.strayArraysFreed, strayArrays);
    EXPECT_EQ(result.workingBlocksFreed, 0u);
}

// What every accepted call must look like: one result in slot 1, the inputs
// as they were, no array or working block left for the host to free.
void expectAccepted(const CallResult& result) {
    EXPECT_TRUE(accepted(result));
    ASSERT_EQ(result.slotWritten.size(), 1u);
    EXPECT_TRUE(result.slotWritten[0]);
    ASSERT_EQ(result.outputs.size(), 1u);
    EXPECT_TRUE(result.outputs[0]);
    for (size_t i = 0; i < result.inputChanged.size(); ++i)
        EXPECT_FALSE(result.inputChanged[i]) << "input " << i + 1;
    EXPECT_EQ(result.strayArraysFreed, 0u);
    EXPECT_EQ(result.workingBlocksFreed, 0u);
}

// ---- operands ---------------------------------------------------------------

mwSize elementCount(const Dims& dims) {
    mwSize count = 1;
    for (mwSize d : dims) count *= d;
    return count;
}

// A stack of P pages of (b*n) x n symmetric blocks: the lower triangles random
// in [-scale, scale], the upper triangles NaN, so that reading one shows.
Value symmetricBlocks(const Dims& dims, double scale, std::mt19937_64& random) {
    std::uniform_real_distribution<double> uniform(-scale, scale);
    const mwSize rows = dims[0], n = dims[1];
    std::vector<double> values(elementCount(dims));
    for (mwSize k = 0; k < values.size(); ++k) {
        const mwSize row = k % rows, column = (k / rows) % n;
        values[k] = row % n >= column ? uniform(random) : kNaN;
    }
    return Value::doubles(dims, values);
}

Value randomArray(const Dims& dims, double scale, std::mt19937_64& random) {
    std::uniform_real_distribution<double> uniform(-scale, scale);
    std::vector<double> values(elementCount(dims));
    for (double& v : values) v = uniform(random);
    return Value::doubles(dims, values);
}

// The call judged against the naive product of the reference, which must
// have formed every element.
void expectAsTheReference(const velmora::reference::Judged& judged) {
    EXPECT_EQ(judged.difference, "");
    ASSERT_FALSE(judged.prediction.failure) << judged.prediction.failure->message;
    ASSERT_EQ(judged.prediction.outputs.size(), 1u);
    EXPECT_TRUE(judged.prediction.outputs[0].valuesPredicted) << "product too large to check";
}

// ---- results against the reference, for every installed BLAS ---------------

struct ShapeCase {
    Product product;
    Dims blocks;       // input 1
    Dims multipliers;  // input 2
    Dims result;       // as the host reports it (trailing 1s dropped)
    double blockScale, multiplierScale;
};

// Around the switch points of the two-sided product (n = 1 and m = 1, n = 1,
// m = 1, general), several b and P, and pages over more than three dimensions.
const std::vector<ShapeCase> kShapes = {
    // J * H: n, b, r, P
    {Product::premultiply, {1, 1}, {1, 1}, {1, 1}, 1, 1},
    {Product::premultiply, {4, 1}, {3, 1}, {12, 1}, 1e3, 1},
    {Product::premultiply, {3, 1, 5}, {1, 1, 5}, {3, 1, 5}, 1, 1e-4},
    {Product::premultiply, {3, 3}, {1, 3}, {1, 3}, 1, 1},
    {Product::premultiply, {6, 3}, {5, 3}, {10, 3}, 1, 1},
    {Product::premultiply, {6, 3, 4}, {5, 3, 4}, {10, 3, 4}, 1e-6, 1e6},
    {Product::premultiply, {6, 3, 2, 2}, {5, 3, 4}, {10, 3, 4}, 1, 1},
    {Product::premultiply, {6, 3, 4}, {5, 3, 2, 2}, {10, 3, 4}, 1, 1},
    {Product::premultiply, {12, 4, 3}, {2, 4, 3}, {6, 4, 3}, 10, 0.1},
    {Product::premultiply, {6, 6}, {6, 6}, {6, 6}, 1, 1},
    {Product::premultiply, {16, 8, 5}, {8, 8, 5}, {16, 8, 5}, 1, 1},
    {Product::premultiply, {64, 32, 2}, {7, 32, 2}, {14, 32, 2}, 1, 1},
    // J' * H * J: scalar path (n = 1, m = 1)
    {Product::congruence, {1, 1}, {1, 1}, {1, 1}, 1, 1},
    {Product::congruence, {5, 1, 7}, {1, 1, 7}, {5, 1, 7}, 1e5, 1e-3},
    {Product::congruence, {3, 1, 2, 2}, {1, 1, 4}, {3, 1, 4}, 1, 1},
    // rank-one path (n = 1, m > 1)
    {Product::congruence, {1, 1}, {1, 4}, {4, 4}, 1, 1},
    {Product::congruence, {5, 1, 7}, {1, 3, 7}, {15, 3, 7}, 1, 1e4},
    {Product::congruence, {2, 1, 3}, {1, 2, 3}, {4, 2, 3}, 1e-2, 1},
    {Product::congruence, {2, 1, 2, 2}, {1, 2, 2, 2}, {4, 2, 4}, 1, 1},
    // general path with m = 1
    {Product::congruence, {2, 2}, {2, 1}, {1, 1}, 1, 1},
    {Product::congruence, {12, 3, 2}, {3, 1, 2}, {4, 1, 2}, 1e3, 1e-3},
    // general path
    {Product::congruence, {2, 2}, {2, 2}, {2, 2}, 1, 1},
    {Product::congruence, {6, 3, 4}, {3, 2, 4}, {4, 2, 4}, 1, 1},
    {Product::congruence, {6, 3, 2, 2}, {3, 2, 4}, {4, 2, 4}, 1, 1e6},
    {Product::congruence, {6, 3, 2, 2}, {3, 5, 2, 2}, {10, 5, 4}, 1, 1},
    {Product::congruence, {12, 4, 5}, {4, 6, 5}, {18, 6, 5}, 1e-8, 1},
    {Product::congruence, {4, 2, 3}, {2, 6, 3}, {12, 6, 3}, 1, 1},
    {Product::congruence, {5, 5}, {5, 3}, {3, 3}, 1, 1},
    {Product::congruence, {16, 8, 3}, {8, 8, 3}, {16, 8, 3}, 1, 1},
    {Product::congruence, {32, 32, 2}, {32, 12, 2}, {12, 12, 2}, 1, 1},
};

void checkShapes() {
    std::mt19937_64 random(20261221);
    for (const ShapeCase& shape : kShapes) {
        SCOPED_TRACE(std::string(nameOf(shape.product)) + " " +
                     ::testing::PrintToString(shape.blocks) + " with " +
                     ::testing::PrintToString(shape.multipliers));
        const size_t arraysBefore = liveArrayCount();
        {
            Value H = symmetricBlocks(shape.blocks, shape.blockScale, random);
            Value J = randomArray(shape.multipliers, shape.multiplierScale, random);
            const velmora::reference::Judged judged =
                velmora::reference::callAndJudge(pluginFor(shape.product), 1, {&H, &J},
                                                 shape.product);
            const CallResult& result = judged.result;
            expectAccepted(result);
            expectAsTheReference(judged);
            if (!result.outputs.empty() && result.outputs[0]) {
                EXPECT_EQ(result.output(0).dims(), shape.result);
            }
        }
        EXPECT_EQ(liveArrayCount(), arraysBefore);
    }
}

// Puts back the BLAS in use however a test leaves.
struct BlasRestorer {
    BlasTable before = currentBlas();
    ~BlasRestorer() { useBlas(before); }
};

TEST(PageProducts, MatchTheNaiveProductWithEveryBlas) {
    BlasRestorer restorer;
    ASSERT_FALSE(knownBlasNames().empty());
    for (const std::string& name : knownBlasNames()) {
        SCOPED_TRACE("BLAS " + name);
        std::optional<BlasTable> blas = loadBlas(name);
        ASSERT_TRUE(blas) << "cannot open " << name;
        useBlas(*blas);
        checkShapes();
    }
}

TEST(PageProducts, ReportTheInterfaceVersion) {
    for (Product product : {Product::premultiply, Product::congruence}) {
        const Plugin& plugin = pluginFor(product);
        ASSERT_TRUE(plugin.hasApiVersion()) << nameOf(product);
        EXPECT_EQ(plugin.apiVersion(), std::make_pair(0x2021Au, 0x07300000u)) << nameOf(product);
    }
}

// ---- the exact BLAS calls ---------------------------------------------------

// Compares call by call, so a failure names the first call that differs.
void expectCalls(const std::vector<BlasCall>& recorded, const std::vector<BlasCall>& expected) {
    EXPECT_EQ(recorded.size(), expected.size());
    for (size_t i = 0; i < std::min(recorded.size(), expected.size()); ++i)
        EXPECT_EQ(describe(recorded[i]), describe(expected[i])) << "call " << i;
}

// Working memory the calls of one gateway call point into: its block ids.
std::set<uint64_t> scratchBlocks(const std::vector<BlasCall>& calls) {
    std::set<uint64_t> blocks;
    for (const BlasCall& c : calls)
        for (const BlasArgument& a : c.arguments)
            if (a.where.found && a.where.workingMemory) blocks.insert(a.where.blockId);
    return blocks;
}

// Pages counted from 1 upward, so every multiplier differs.
Value countingArray(const Dims& dims, double first) {
    std::vector<double> values(elementCount(dims));
    for (size_t k = 0; k < values.size(); ++k) values[k] = first + static_cast<double>(k);
    return Value::doubles(dims, values);
}

TEST(PageProductCalls, LeftProductMakesOneDsymmPerBlock) {
    const std::string blasBefore = currentBlas().name;
    {
        RecordingBlas blas;
        Value H = countingArray({6, 3, 4}, 1), J = countingArray({5, 3, 4}, 1);
        CallResult result = premultiply().call(1, {&H, &J});
        expectAccepted(result);
        ASSERT_TRUE(!result.outputs.empty() && result.outputs[0]);
        const Value& Y = result.output(0);
        std::vector<BlasCall> expected;
        for (size_t p = 0; p < 4; ++p)
            for (size_t j = 0; j < 2; ++j)
                expected.push_back(call("dsymm", {option('R'), option('L'), integer(5),
                                                  integer(3), scalar(1.0),
                                                  element(H, p * 18 + j * 3), integer(6),
                                                  element(J, p * 15), integer(5), scalar(0.0),
                                                  element(Y, p * 30 + j * 5), integer(10)}));
        expectCalls(blas.calls(), expected);
    }
    EXPECT_EQ(currentBlas().name, blasBefore);
}

TEST(PageProductCalls, GeneralPathMakesDsymmThenDgemmPerBlockThroughOneScratch) {
    RecordingBlas blas;
    Value H = countingArray({6, 3, 4}, 1), J = countingArray({3, 2, 4}, 1);
    const size_t blocksBefore = liveBlockCount();
    CallResult result = congruence().call(1, {&H, &J});
    expectAccepted(result);
    ASSERT_TRUE(!result.outputs.empty() && result.outputs[0]);
    const Value& Y = result.output(0);
    std::vector<BlasCall> expected;
    for (size_t p = 0; p < 4; ++p)
        for (size_t j = 0; j < 2; ++j) {
            expected.push_back(call("dsymm", {option('L'), option('L'), integer(3), integer(2),
                                              scalar(1.0), element(H, p * 18 + j * 3),
                                              integer(6), element(J, p * 6), integer(3),
                                              scalar(0.0), scratch(0), integer(3)}));
            expected.push_back(call("dgemm", {option('T'), option('N'), integer(2), integer(2),
                                              integer(3), scalar(1.0), element(J, p * 6),
                                              integer(3), scratch(0), integer(3), scalar(0.0),
                                              element(Y, p * 8 + j * 2), integer(4)}));
        }
    expectCalls(blas.calls(), expected);
    EXPECT_EQ(scratchBlocks(blas.calls()).size(), 1u) << "one scratch matrix per call";
    // The scratch is gone with the call: only the result's blocks remain.
    EXPECT_EQ(liveBlockCount(), blocksBefore + 1);
}

TEST(PageProductCalls, ScalarPathMakesOneDaxpyPerPage) {
    RecordingBlas blas;
    Value H = countingArray({5, 1, 7}, 1), J = countingArray({1, 1, 7}, 0.5);
    CallResult result = congruence().call(1, {&H, &J});
    expectAccepted(result);
    ASSERT_TRUE(!result.outputs.empty() && result.outputs[0]);
    const Value& Y = result.output(0);
    std::vector<BlasCall> expected;
    for (size_t p = 0; p < 7; ++p) {
        const double multiplier = 0.5 + static_cast<double>(p);
        expected.push_back(call("daxpy", {integer(5), scalar(multiplier * multiplier),
                                          element(H, p * 5), integer(1), element(Y, p * 5),
                                          integer(1)}));
    }
    expectCalls(blas.calls(), expected);
}

TEST(PageProductCalls, RankOnePathPassesEachBlockInPlaceAsAlpha) {
    RecordingBlas blas;
    Value H = countingArray({5, 1, 7}, 1), J = countingArray({1, 3, 7}, 1);
    CallResult result = congruence().call(1, {&H, &J});
    expectAccepted(result);
    ASSERT_TRUE(!result.outputs.empty() && result.outputs[0]);
    const Value& Y = result.output(0);
    std::vector<BlasCall> expected;
    for (size_t p = 0; p < 7; ++p)
        for (size_t j = 0; j < 5; ++j)
            expected.push_back(call("dger", {integer(3), integer(3), scalarAt(H, p * 5 + j),
                                             element(J, p * 3), integer(1), element(J, p * 3),
                                             integer(1), element(Y, p * 45 + j * 3),
                                             integer(15)}));
    expectCalls(blas.calls(), expected);
}

// ---- the family's cases ----------------------------------------------------

using velmora::cases::Case;

// The page cases whose outcome `wanted` selects.
template <class Wanted>
std::vector<const Case*> pageCasesWhere(Wanted wanted) {
    std::vector<const Case*> found;
    for (const Case& c : velmora::cases::allCases())
        if (velmora::reference::productNamed(c.file) && wanted(c))
            found.push_back(&c);
    return found;
}

bool statesResults(const Case& c) { return c.stated && !c.stated->refusal; }

bool statesOnlyEmptyResults(const Case& c) {
    if (!statesResults(c)) return false;
    for (const Value& y : c.stated->outputs)
        if (y.elements() != 0) return false;
    return true;
}

std::string traceOf(const Case& c) { return c.file + ": " + c.name; }

// Stacks with no page, no block or no multiplier row: the result's dimensions
// as stated, and no BLAS call, however large the other sizes.
TEST(PageProducts, EmptyStacksGiveEmptyResultsAndCallNothing) {
    const std::vector<const Case*> empties = pageCasesWhere(statesOnlyEmptyResults);
    ASSERT_FALSE(empties.empty());
    RecordingBlas blas;
    for (const Case* c : empties) {
        SCOPED_TRACE(traceOf(*c));
        blas.clear();
        const velmora::cases::CaseRun run = velmora::cases::runCase(*c, plugin(c->file));
        EXPECT_EQ(run.statedDifference, "");
        expectAccepted(run.judged.result);
        EXPECT_TRUE(blas.calls().empty()) << describe(blas.calls().front());
    }
}

// Every accepted case hands back one result and leaves no array or working
// block behind.
TEST(PageProducts, AcceptedCasesLeaveNothingBehind) {
    const std::vector<const Case*> accepted =
        pageCasesWhere([](const Case& c) { return !c.stated || !c.stated->refusal; });
    ASSERT_FALSE(accepted.empty());
    for (const Case* c : accepted) {
        SCOPED_TRACE(traceOf(*c));
        const size_t arraysBefore = liveArrayCount(), blocksBefore = liveBlockCount();
        {
            const velmora::cases::CaseRun run = velmora::cases::runCase(*c, plugin(c->file));
            EXPECT_EQ(run.judged.difference, "");
            expectAccepted(run.judged.result);
        }
        EXPECT_EQ(liveArrayCount(), arraysBefore);
        EXPECT_EQ(liveBlockCount(), blocksBefore);
    }
}

// The reference forms the stated results of the cases: each element's value
// exactly, within a bound of a few units of rounding of it (the terms are
// all of one sign), and bit for bit on the scalar path of pageCongruence,
// whose order is fixed.
TEST(PageProducts, StatedResultsAreTheReferencesWithinTightBounds) {
    const double eps = std::numeric_limits<double>::epsilon();
    const std::vector<const Case*> worked = pageCasesWhere(
        [](const Case& c) { return statesResults(c) && !statesOnlyEmptyResults(c); });
    ASSERT_FALSE(worked.empty());
    for (const Case* c : worked) {
        SCOPED_TRACE(traceOf(*c));
        const velmora::cases::CaseInputs in = velmora::cases::inputsOf(*c);
        const Product product = *velmora::reference::productNamed(c->file);
        const velmora::reference::Prediction p =
            velmora::reference::predict(velmora::reference::inputsOf(c->nlhs, in.pointers), product);
        ASSERT_FALSE(p.failure) << p.failure->message;
        ASSERT_EQ(p.outputs.size(), 1u);
        const velmora::reference::ExpectedArray& y = p.outputs[0];
        const Value& stated = c->stated->outputs.at(0);
        EXPECT_EQ(y.dims, stated.dims());
        ASSERT_TRUE(y.valuesPredicted);
        const std::vector<double> values = stated.values();
        ASSERT_EQ(y.bounded.size(), values.size());
        const bool scalarPath = product == Product::congruence && in.held[0].dims()[1] == 1 &&
                                in.held[1].dims()[1] == 1;
        for (size_t k = 0; k < values.size(); ++k) {
            SCOPED_TRACE("element " + std::to_string(k));
            EXPECT_TRUE(y.bounded[k].compared);
            EXPECT_EQ(y.bounded[k].exact, scalarPath);
            EXPECT_EQ(static_cast<double>(y.bounded[k].value), values[k]);
            if (!scalarPath) {
                EXPECT_GT(y.bounded[k].tolerance, 0);
                EXPECT_LT(y.bounded[k].tolerance, 64 * eps * std::fabs(values[k]));
            }
        }
    }
}

// ---- refusals, in their order -----------------------------------------------

// The texts callers match, stated once: every other check takes them from
// the catalogue the plug-ins raise from.
TEST(Messages, AreTheTextsCallersMatch) {
    const std::vector<std::pair<velmora::Failure, std::string>> texts = {
        {pages::kArgumentCount, "Invalid number of arguments"},
        {pages::kType, "Wrong argument type"},
        {pages::kComplexity, "Wrong argument complexity"},
        {pages::kStorage, "Sparse storage not supported"},
        {pages::kDimensions, "Dimensions mismatch"},
        {pages::kPageCount, "Page count mismatch"},
        {pages::kUnavailable, "Input data cannot be expanded"},
        {pages::kOutOfMemory, "Failed to allocate array"},
    };
    for (const auto& [failure, message] : texts) {
        EXPECT_STREQ(failure.identifier, "velmora:InternalError");
        EXPECT_EQ(failure.message, message);
    }
}

// Every refused case is refused before any BLAS call, with nothing handed
// back or left behind; the reference names the same refusal and, for a call
// the host cannot give memory to, the allocation failure.
TEST(PageProducts, RefuseBadArgumentsInOrder) {
    const std::vector<const Case*> refused =
        pageCasesWhere([](const Case& c) { return c.stated && c.stated->refusal; });
    ASSERT_FALSE(refused.empty());
    RecordingBlas blas;
    for (const Case* c : refused) {
        SCOPED_TRACE(traceOf(*c));
        const size_t arraysBefore = liveArrayCount();
        {
            blas.clear();
            const velmora::cases::CaseRun run = velmora::cases::runCase(*c, plugin(c->file));
            EXPECT_EQ(run.judged.difference, "") << "the reference disagrees";
            expectRefused(run.judged.result, c->stated->refusal->message);
            EXPECT_TRUE(blas.calls().empty()) << describe(blas.calls().front());
            EXPECT_EQ(run.judged.prediction.creationMessages,
                      std::set<std::string>{pages::kOutOfMemory.message});
        }
        EXPECT_EQ(liveArrayCount(), arraysBefore);
    }
}

// ---- allocation faults ------------------------------------------------------

struct FaultCase {
    Product product;
    Dims blocks, multipliers;
    bool usesScratch;
};

const std::vector<FaultCase> kFaultShapes = {
    {Product::premultiply, {6, 3, 4}, {5, 3, 4}, false},
    {Product::congruence, {5, 1, 7}, {1, 1, 7}, false},  // scalar path
    {Product::congruence, {5, 1, 7}, {1, 3, 7}, false},  // rank-one path
    {Product::congruence, {6, 3, 4}, {3, 2, 4}, true},   // general path
    {Product::congruence, {4, 4}, {4, 1}, true},         // general path, m = 1
};

// Lets the first k allocations of a call succeed, for k = 0, 1, ... until the
// call goes through; every call before that is refused cleanly, and the one
// that goes through gives the result of an unfaulted call.
TEST(PageProducts, FailedAllocationsAreRefusedCleanly) {
    std::mt19937_64 random(7);
    for (const FaultCase& shape : kFaultShapes) {
        SCOPED_TRACE(std::string(nameOf(shape.product)) + " " +
                     ::testing::PrintToString(shape.blocks) + " with " +
                     ::testing::PrintToString(shape.multipliers));
        Value H = symmetricBlocks(shape.blocks, 1, random);
        Value J = randomArray(shape.multipliers, 1, random);
        const Plugin& plugin = pluginFor(shape.product);
        const velmora::reference::Judged judged =
            velmora::reference::callAndJudge(plugin, 1, {&H, &J}, shape.product);
        expectAsTheReference(judged);
        const CallResult& unfaulted = judged.result;
        expectAccepted(unfaulted);
        ASSERT_TRUE(!unfaulted.outputs.empty() && unfaulted.outputs[0]);

        const size_t arraysBefore = liveArrayCount(), blocksBefore = liveBlockCount();
        size_t refusedAfterResult = 0;
        const SweepOutcome sweep = countdownSweep(16, [&](const Countdown& countdown) {
            SCOPED_TRACE("allocations allowed: " + std::to_string(countdown.successes()));
            const CallResult result = countdown.call(plugin, 1, {&H, &J});
            if (!result.failed) {
                expectAccepted(result);
                if (!result.outputs.empty() && result.outputs[0]) {
                    EXPECT_EQ(result.output(0).values(), unfaulted.output(0).values());
                }
                return true;
            }
            // Only the scratch fails once the result exists; the host then
            // frees the result the call did not hand back.
            const size_t stray = result.strayArraysFreed;
            refusedAfterResult += stray;
            expectRefused(result, pages::kOutOfMemory.message, stray == 1 ? 1 : 0);
            EXPECT_EQ(liveArrayCount(), arraysBefore);
            EXPECT_EQ(liveBlockCount(), blocksBefore);
            return false;
        });
        EXPECT_TRUE(sweep.succeeded);
        EXPECT_EQ(refusedAfterResult, shape.usesScratch ? 1u : 0u);
    }
}

// A size limit that the result passes and the scratch does not, and one the
// result itself does not pass.
TEST(PageProducts, ResultOrScratchOverTheSizeLimitIsRefused) {
    struct LimitCase {
        Product product;
        Dims blocks, multipliers;
        size_t limit;
        size_t strayArrays;
    };
    const std::vector<LimitCase> cases = {
        // result 960 bytes
        {Product::premultiply, {6, 3, 4}, {5, 3, 4}, 512, 0},
        // result 64 x 8 x 2 doubles, 8192 bytes
        {Product::congruence, {8, 1, 2}, {1, 8, 2}, 512, 0},
        // result 1 x 1 x 2 doubles, 16 bytes; scratch 64 x 1 doubles, 512 bytes
        {Product::congruence, {64, 64, 2}, {64, 1, 2}, 256, 1},
    };
    std::mt19937_64 random(11);
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(std::string(nameOf(c.product)) + " " + ::testing::PrintToString(c.blocks) +
                     " limit " + std::to_string(c.limit));
        Value H = symmetricBlocks(c.blocks, 1, random);
        Value J = randomArray(c.multipliers, 1, random);
        const size_t arraysBefore = liveArrayCount(), blocksBefore = liveBlockCount();
        CallResult result;
        {
            AllocationFaults faults;
            setAllocationLimit(c.limit);
            result = pluginFor(c.product).call(1, {&H, &J});
        }
        expectRefused(result, pages::kOutOfMemory.message, c.strayArrays);
        EXPECT_EQ(liveArrayCount(), arraysBefore);
        EXPECT_EQ(liveBlockCount(), blocksBefore);
    }
}

// ---- the kernels apart from the host ---------------------------------------

// The host hands the left product a zero-filled result; the kernel must not
// rely on it: every element of a result area full of NaN is overwritten.
TEST(PageKernels, LeftProductOverwritesEveryResultElement) {
    std::mt19937_64 random(3);
    const mwSize n = 3, b = 2, r = 5, P = 4;
    Value H = symmetricBlocks({b * n, n, P}, 1, random), J = randomArray({r, n, P}, 1, random);
    std::vector<double> Y(b * r * n * P, kNaN);
    pages::premultiplyPages(pages::PageSizes{n, b, r, P}, H.pr(), J.pr(), Y.data());
    const velmora::reference::Prediction p =
        velmora::reference::predict(velmora::reference::inputsOf(1, {&H, &J}), Product::premultiply);
    ASSERT_FALSE(p.failure);
    ASSERT_TRUE(p.outputs.at(0).valuesPredicted);
    EXPECT_EQ(velmora::reference::compareValues(0, Y, p.outputs[0]), "");
}

// Without the scratch it needs the two-sided product reports so and calls
// nothing; the scalar and rank-one paths need none.
TEST(PageKernels, TwoSidedProductRefusesToRunWithoutItsScratch) {
    struct ScratchCase {
        pages::PageSizes sizes;
        pages::PageStatus status;
    };
    const std::vector<ScratchCase> cases = {
        {{3, 2, 2, 4}, pages::PageStatus::noScratch},
        {{4, 1, 1, 1}, pages::PageStatus::noScratch},
        {{1, 5, 1, 7}, pages::PageStatus::formed},
        {{1, 5, 3, 7}, pages::PageStatus::formed},
        {{3, 2, 2, 0}, pages::PageStatus::formed},
    };
    RecordingBlas blas;
    for (const ScratchCase& c : cases) {
        const pages::PageSizes& s = c.sizes;
        SCOPED_TRACE("n " + std::to_string(s.blockSize) + ", b " + std::to_string(s.blocks) +
                     ", m " + std::to_string(s.freeSize) + ", P " + std::to_string(s.pages));
        blas.clear();
        std::vector<double> H(s.blocks * s.blockSize * s.blockSize * s.pages, 1.0);
        std::vector<double> J(s.blockSize * s.freeSize * s.pages, 1.0);
        std::vector<double> Y(s.blocks * s.freeSize * s.freeSize * s.pages, 0.0);
        EXPECT_EQ(pages::congruencePages(s, H.data(), J.data(), Y.data(), nullptr), c.status);
        const bool ran = c.status == pages::PageStatus::formed && s.pages != 0;
        EXPECT_EQ(blas.calls().empty(), !ran);
        if (!ran) {
            EXPECT_EQ(Y, std::vector<double>(Y.size(), 0.0));
        }
    }
}

}  // namespace
