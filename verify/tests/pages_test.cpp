// pagePremultiply and pageCongruence through the embedded host: results
// against a naive product, the exact BLAS calls, every refusal in its order,
// allocation faults, and what a call must leave untouched.
#include "countdown.h"
#include "embedded_host.h"
#include "plugin_calls.h"
#include "page_kernels.h"
#include "page_messages.h"
#include "page_reference.h"
#include "recording_blas.h"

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

const Plugin& premultiply() { return plugin("pagePremultiply"); }

const Plugin& congruence() { return plugin("pageCongruence"); }

using velmora::reference::Product;

const Plugin& pluginFor(Product product) {
    return product == Product::premultiply ? premultiply() : congruence();
}

const char* nameOf(Product product) {
    return product == Product::premultiply ? "pagePremultiply" : "pageCongruence";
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

// ---- worked examples --------------------------------------------------------

struct ExampleCase {
    Product product;
    Value blocks, multipliers;
    Dims result;
    std::vector<double> values;
};

TEST(PageProducts, WorkedExamples) {
    std::vector<ExampleCase> cases;
    // The 9 and the 7 sit in the upper triangle and must never be read.
    cases.push_back({Product::premultiply, Value::doubles({2, 2}, {1, 2, 9, 4}),
                     Value::row({1, 1}), {1, 2}, {3, 6}});
    cases.push_back({Product::congruence, Value::column({2, 3}), Value::scalar(5), {2, 1},
                     {50, 75}});
    cases.push_back({Product::congruence, Value::column({2, 3}), Value::row({1, 2}), {4, 2},
                     {2, 4, 3, 6, 4, 8, 6, 12}});
    cases.push_back({Product::congruence, Value::doubles({2, 2}, {1, 2, 7, 4}),
                     Value::column({1, 1}), {1, 1}, {9}});
    for (const ExampleCase& example : cases) {
        SCOPED_TRACE(std::string(nameOf(example.product)) + " " +
                     ::testing::PrintToString(example.blocks.values()) + " with " +
                     ::testing::PrintToString(example.multipliers.values()));
        const velmora::reference::Judged judged = velmora::reference::callAndJudge(
            pluginFor(example.product), 1, {&example.blocks, &example.multipliers},
            example.product);
        const CallResult& result = judged.result;
        expectAccepted(result);
        expectAsTheReference(judged);
        if (result.outputs.empty() || !result.outputs[0]) continue;
        EXPECT_EQ(result.output(0).dims(), example.result);
        EXPECT_EQ(result.output(0).values(), example.values);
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

// ---- empty stacks -----------------------------------------------------------

constexpr mwSize kHuge = mwSize{1} << 62;

TEST(PageProducts, EmptyStacksGiveEmptyResultsAndCallNothing) {
    struct EmptyCase {
        Product product;
        Dims blocks, multipliers, result;
    };
    const std::vector<EmptyCase> cases = {
        {Product::premultiply, {6, 3, 0}, {5, 3, 0}, {10, 3, 0}},
        {Product::premultiply, {0, 3, 4}, {0, 3, 4}, {0, 3, 0}},
        {Product::premultiply, {kHuge, 1, 0}, {1, 1, 0}, {kHuge, 1, 0}},
        {Product::congruence, {6, 3, 0}, {3, 2, 0}, {4, 2, 0}},
        {Product::congruence, {0, 3, 4}, {3, 0, 4}, {0, 0, 0}},
        {Product::congruence, {5, 1, 0}, {1, 1, 0}, {5, 1, 0}},
        {Product::congruence, {5, 1, 0}, {1, 3, 0}, {15, 3, 0}},
        {Product::congruence, {kHuge, 1, 0}, {1, 1, 0}, {kHuge, 1, 0}},
    };
    RecordingBlas blas;
    for (const EmptyCase& empty : cases) {
        SCOPED_TRACE(std::string(nameOf(empty.product)) + " " +
                     ::testing::PrintToString(empty.blocks) + " with " +
                     ::testing::PrintToString(empty.multipliers));
        blas.clear();
        Value H = Value::doubles(empty.blocks), J = Value::doubles(empty.multipliers);
        CallResult result = pluginFor(empty.product).call(1, {&H, &J});
        expectAccepted(result);
        if (!result.outputs.empty() && result.outputs[0]) {
            EXPECT_EQ(result.output(0).dims(), empty.result);
        }
        EXPECT_TRUE(blas.calls().empty()) << describe(blas.calls().front());
    }
}

// ---- refusals, in their order -----------------------------------------------

// An input as the table describes it.
struct Input {
    Dims dims;
    mxClassID classId = mxDOUBLE_CLASS;
    bool complex = false;
    bool sparse = false;
};

Input real(Dims dims) { return {std::move(dims)}; }
Input ofClass(mxClassID classId, Dims dims) { return {std::move(dims), classId}; }
Input complexOf(mxClassID classId, Dims dims) { return {std::move(dims), classId, true}; }
Input sparse(Dims dims) { return {std::move(dims), mxDOUBLE_CLASS, false, true}; }

Value make(const Input& input) {
    // Sparse with room for two nonzeros: far fewer values than elements.
    if (input.sparse) return Value::sparse(input.dims[0], input.dims[1], 2);
    Value v = Value::numeric(input.classId, input.dims, input.complex);
    if (!v) throw std::runtime_error("test input cannot be made");
    if (input.classId == mxDOUBLE_CLASS) {
        double* data = v.pr();
        for (mwSize k = 0; k < v.elements(); ++k) data[k] = 1.0 + static_cast<double>(k % 7);
    }
    return v;
}

enum Which { both, onlyPremultiply, onlyCongruence };

struct RefusalCase {
    const char* what;
    Which which;
    int nlhs;
    std::vector<Input> inputs;
    const char* message;
};

constexpr const char* kCount = pages::kArgumentCount.message;
constexpr const char* kType = pages::kType.message;
constexpr const char* kComplexity = pages::kComplexity.message;
constexpr const char* kStorage = pages::kStorage.message;
constexpr const char* kDimensions = pages::kDimensions.message;
constexpr const char* kPages = pages::kPageCount.message;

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
        {pages::kAllocation, "Failed to allocate array"},
    };
    for (const auto& [failure, message] : texts) {
        EXPECT_STREQ(failure.identifier, "velmora:InternalError");
        EXPECT_EQ(failure.message, message);
    }
}

// 6 x 3 x 4 blocks with 3 x 3 x 4 multipliers suit both products; each row
// breaks one test, or several to show which comes first.
const std::vector<RefusalCase> kRefusals = {
    {"no output requested", both, 0, {real({6, 3, 4}), real({3, 3, 4})}, kCount},
    {"two outputs requested", both, 2, {real({6, 3, 4}), real({3, 3, 4})}, kCount},
    {"one input", both, 1, {real({6, 3, 4})}, kCount},
    {"no input", both, 1, {}, kCount},
    {"three inputs", both, 1, {real({6, 3, 4}), real({3, 3, 4}), real({1, 1})}, kCount},
    {"count before type", both, 0, {ofClass(mxSINGLE_CLASS, {6, 3, 4}), real({3, 3, 4})},
     kCount},
    {"single input 1", both, 1, {ofClass(mxSINGLE_CLASS, {6, 3, 4}), real({3, 3, 4})}, kType},
    {"int32 input 2", both, 1, {real({6, 3, 4}), ofClass(mxINT32_CLASS, {3, 3, 4})}, kType},
    {"uint32 input 1", both, 1, {ofClass(mxUINT32_CLASS, {6, 3, 4}), real({3, 3, 4})}, kType},
    {"logical input 2", both, 1, {real({6, 3, 4}), ofClass(mxLOGICAL_CLASS, {3, 3, 4})}, kType},
    {"complex single input 1: type first", both, 1,
     {complexOf(mxSINGLE_CLASS, {6, 3, 4}), real({3, 3, 4})}, kType},
    {"type of input 2 before complexity of input 1", both, 1,
     {complexOf(mxDOUBLE_CLASS, {6, 3, 4}), ofClass(mxINT8_CLASS, {3, 3, 4})}, kType},
    {"complex input 1", both, 1, {complexOf(mxDOUBLE_CLASS, {6, 3, 4}), real({3, 3, 4})},
     kComplexity},
    {"complex input 2", both, 1, {real({6, 3, 4}), complexOf(mxDOUBLE_CLASS, {3, 3, 4})},
     kComplexity},
    {"complexity before shape", both, 1, {complexOf(mxDOUBLE_CLASS, {7, 3}), real({3, 3, 4})},
     kComplexity},
    {"sparse input 1", both, 1, {sparse({6, 3}), real({3, 3})}, kStorage},
    {"sparse input 2", both, 1, {real({6, 3}), sparse({3, 3})}, kStorage},
    {"storage before shape", both, 1, {sparse({7, 3}), real({3, 3})}, kStorage},
    {"complexity before storage", both, 1,
     {sparse({6, 3}), complexOf(mxDOUBLE_CLASS, {3, 3})}, kComplexity},
    {"rows of input 1 not a multiple of its columns", both, 1, {real({7, 3}), real({3, 3})},
     kDimensions},
    {"fewer rows than columns", both, 1, {real({2, 3}), real({3, 3})}, kDimensions},
    {"input 1 without columns", both, 1, {real({6, 0}), real({0, 0})}, kDimensions},
    {"input 1 without columns and rows", both, 1, {real({0, 0}), real({0, 0})}, kDimensions},
    {"input 1 without columns, several pages", both, 1, {real({6, 0, 4}), real({3, 3, 4})},
     kDimensions},
    {"shape before page count", both, 1, {real({7, 3, 4}), real({3, 3})}, kDimensions},
    {"columns of input 2 differ", onlyPremultiply, 1, {real({6, 3, 4}), real({5, 2, 4})},
     kDimensions},
    {"rows of input 2 differ", onlyCongruence, 1, {real({6, 3, 4}), real({2, 3, 4})},
     kDimensions},
    {"rows of input 1 beyond a BLAS integer", both, 1,
     {real({mwSize{1} << 63, 1, 0}), real({1, 1, 0})}, kDimensions},
    {"rows of the result beyond the size type", onlyPremultiply, 1,
     {real({kHuge, 1, 0}), real({8, 1, 0})}, kDimensions},
    {"rows of the result beyond the size type", onlyCongruence, 1,
     {real({kHuge, 1, 0}), real({1, 8, 0})}, kDimensions},
    {"rows of the result beyond a BLAS integer", onlyPremultiply, 1,
     {real({kHuge, 1, 0}), real({2, 1, 0})}, kDimensions},
    {"one page of input 2 for four", both, 1, {real({6, 3, 4}), real({3, 3})}, kPages},
    {"one page of input 2 for four", onlyPremultiply, 1, {real({6, 3, 4}), real({5, 3})},
     kPages},
    {"five pages of input 2 for four", both, 1, {real({6, 3, 4}), real({3, 3, 5})}, kPages},
    {"six pages over two dimensions for four", both, 1, {real({6, 3, 2, 2}), real({3, 3, 2, 3})},
     kPages},
    {"input 1 with no rows has no pages", both, 1, {real({0, 3, 4}), real({3, 3, 4})}, kPages},
    {"input 2 with no rows has no pages", onlyPremultiply, 1, {real({6, 3, 4}), real({0, 3, 4})},
     kPages},
    {"input 2 with no columns has no pages", onlyCongruence, 1,
     {real({6, 3, 4}), real({3, 0, 4})}, kPages},
};

TEST(PageProducts, RefuseBadArgumentsInOrder) {
    RecordingBlas blas;
    for (const RefusalCase& refusal : kRefusals)
        for (Product product : {Product::premultiply, Product::congruence}) {
            if ((refusal.which == onlyPremultiply && product != Product::premultiply) ||
                (refusal.which == onlyCongruence && product != Product::congruence))
                continue;
            SCOPED_TRACE(std::string(nameOf(product)) + ": " + refusal.what);
            const size_t arraysBefore = liveArrayCount();
            {
                std::vector<Value> values;
                for (const Input& input : refusal.inputs) values.push_back(make(input));
                std::vector<const Value*> inputs;
                for (const Value& v : values) inputs.push_back(&v);
                blas.clear();
                const velmora::reference::Judged judged = velmora::reference::callAndJudge(
                    pluginFor(product), refusal.nlhs, inputs, product);
                EXPECT_EQ(judged.difference, "") << "the reference disagrees";
                const CallResult& result = judged.result;
                expectRefused(result, refusal.message);
                EXPECT_TRUE(blas.calls().empty());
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
            expectRefused(result, pages::kAllocation.message, stray == 1 ? 1 : 0);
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
        expectRefused(result, pages::kAllocation.message, c.strayArrays);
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
