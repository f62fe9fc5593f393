// The embedded host itself: arrays, sharing, creation limits, and the faults
// its call frame must catch in a plug-in that breaks the rules.
#include "embedded_host.h"
#include "wide_sizes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

using namespace velmora::embedded;

namespace {

const Plugin& misbehaving() {
    static Plugin p(MISBEHAVING_PLUGIN);
    return p;
}

CallResult runMode(int mode, int nlhs, Value* data = nullptr) {
    Value m = Value::scalar(mode);
    if (data) return misbehaving().call(nlhs, {&m, data});
    return misbehaving().call(nlhs, {&m});
}

CallResult runModeAsHost(int mode, int nlhs) {
    Value m = Value::scalar(mode);
    return misbehaving().callAsHost(nlhs, {&m});
}

TEST(Arrays, CopiesShareOneBlockUntilUnshared) {
    Value a = Value::row({1, 2, 3});
    Value b = a;
    EXPECT_TRUE(a.sharesDataWith(b));
    EXPECT_EQ(a.dataShareCount(), 2);
    mxUnshareArray(b.get(), 1);
    EXPECT_FALSE(a.sharesDataWith(b));
    EXPECT_EQ(b.values(), a.values());
    const uint64_t own = b.dataBlockId();
    mxUnshareArray(b.get(), 1);  // its own already: nothing is copied
    EXPECT_EQ(b.dataBlockId(), own);

    Value d(mxDuplicateArray(a.get()));
    EXPECT_FALSE(d.sharesDataWith(a));
    EXPECT_EQ(d.values(), a.values());
}

TEST(Arrays, ShapeQueriesFollowTheHostsRules) {
    Value a = Value::doubles({6, 3, 2, 2});
    EXPECT_EQ(mxGetM(a.get()), 6u);
    EXPECT_EQ(mxGetN(a.get()), 12u);
    EXPECT_EQ(mxGetNumberOfElements(a.get()), 72u);
    EXPECT_EQ(mxGetNumberOfDimensions_730(a.get()), 4u);
    Value t = Value::doubles({5, 3, 1, 1});  // trailing singleton dimensions drop
    EXPECT_EQ(t.dims(), (Dims{5, 3}));
    Value e = Value::numeric(mxUINT32_CLASS, {0, 3, 4});
    EXPECT_EQ(mxGetNumberOfElements(e.get()), 0u);
    EXPECT_EQ(mxGetElementSize(e.get()), 4u);
    Value s = Value::sparse(1000, 1000, 5);
    EXPECT_TRUE(mxIsSparse(s.get()));
    EXPECT_EQ(mxGetNzmax(s.get()), 5u);
    EXPECT_EQ(s.dataBytes(), 40u);
}

TEST(Arrays, CreationFailsAsNullWhenItCannotBeMade) {
    // Sizes of 2^32 and more: for a process whose size type holds them.
    VELMORA_SKIP_UNLESS_WIDE_SIZES();
    const mwSize huge[3] = {mwSize{1} << 40, mwSize{1} << 40, 1};
    EXPECT_EQ(mxCreateNumericArray_730(3, huge, mxDOUBLE_CLASS, mxREAL), nullptr);
    const mwSize wide[3] = {mwSize{1} << 61, 2, 1};  // elements fit, bytes do not
    EXPECT_EQ(mxCreateNumericArray_730(3, wide, mxDOUBLE_CLASS, mxREAL), nullptr);
    // Huge dimensions over no data are fine.
    const mwSize empty[3] = {0, mwSize{1} << 62, mwSize{1} << 62};
    Value e(mxCreateNumericArray_730(3, empty, mxDOUBLE_CLASS, mxREAL));
    EXPECT_TRUE(e);

    setAllocationLimit(1000);
    EXPECT_EQ(mxCreateDoubleMatrix_730(200, 1, mxREAL), nullptr);
    Value small(mxCreateDoubleMatrix_730(100, 1, mxREAL));
    EXPECT_TRUE(small);
    clearAllocationFaults();

    failAllocationsAfter(0);
    EXPECT_EQ(mxCreateDoubleMatrix_730(1, 1, mxREAL), nullptr);
    EXPECT_EQ(mxDuplicateArray(small.get()), nullptr);
    EXPECT_EQ(mxMalloc(8), nullptr);
    clearAllocationFaults();
}

TEST(Arrays, LocateFindsTheBlockAndOffset) {
    Value a = Value::doubles({4, 4});
    Location at = locate(a.pr() + 5);
    ASSERT_TRUE(at.found);
    EXPECT_EQ(at.blockId, a.dataBlockId());
    EXPECT_EQ(at.offsetBytes, 40);
    EXPECT_FALSE(at.workingMemory);
}

// Arrays without element data: a cell's and a struct's data are tables of
// their members' addresses, an opaque array has none, and an unavailable one
// has elements but no data the host can give.
TEST(Arrays, HoldersOfOtherArraysAndArraysWithoutData) {
    const size_t arrays = liveArrayCount(), blocks = liveBlockCount();
    {
        Value member = Value::row({4, 5});
        Value c = Value::cell({1, 3}, {member});
        EXPECT_EQ(c.classId(), mxCELL_CLASS);
        EXPECT_EQ(mxGetNumberOfElements(c.get()), 3u);
        EXPECT_EQ(mxGetElementSize(c.get()), sizeof(mxArray*));
        EXPECT_EQ(c.dataBytes(), 3 * sizeof(mxArray*));
        const auto* table = static_cast<mxArray* const*>(c.data());
        EXPECT_TRUE(Value(mxCreateSharedDataCopy(table[0])).sharesDataWith(member));
        EXPECT_EQ(mxGetNumberOfElements(table[1]), 0u);
        EXPECT_FALSE(mxIsNumeric(c.get()) || mxIsChar(c.get()) || mxIsLogical(c.get()));

        // A copy's table points to copies of the members, on the same data.
        Value d(mxDuplicateArray(c.get()));
        const auto* copied = static_cast<mxArray* const*>(d.data());
        EXPECT_NE(copied[0], table[0]);
        EXPECT_EQ(mxGetPr(copied[0]), mxGetPr(table[0]));

        Value s = Value::structure({2, 1}, 3);
        EXPECT_EQ(s.classId(), mxSTRUCT_CLASS);
        EXPECT_EQ(mxGetNumberOfElements(s.get()), 2u);
        EXPECT_EQ(s.dataBytes(), 6 * sizeof(mxArray*));
        EXPECT_FALSE(mxIsNumeric(s.get()));

        for (const Value& opaque : {Value::functionHandle(), Value::object()}) {
            EXPECT_EQ(mxGetNumberOfElements(opaque.get()), 1u);
            EXPECT_EQ(opaque.data(), nullptr);
            EXPECT_FALSE(mxIsNumeric(opaque.get()) || mxIsChar(opaque.get()) ||
                         mxIsLogical(opaque.get()));
            const Value alias = opaque;
            EXPECT_EQ(alias.classId(), opaque.classId());
        }
        EXPECT_EQ(Value::functionHandle().classId(), mxFUNCTION_CLASS);

        Value u = Value::unavailable(mxDOUBLE_CLASS, {3, 4});
        EXPECT_TRUE(mxIsNumeric(u.get()) && mxIsDouble(u.get()));
        EXPECT_EQ(mxGetNumberOfElements(u.get()), 12u);
        EXPECT_EQ(mxGetPr(u.get()), nullptr);
        EXPECT_EQ(mxGetData(u.get()), nullptr);
        EXPECT_EQ(mxDuplicateArray(u.get()), nullptr);
        EXPECT_TRUE(Value::unavailable(mxCHAR_CLASS, {1, 2}));
        EXPECT_THROW(Value::unavailable(mxDOUBLE_CLASS, {0, 4}), std::length_error);
        EXPECT_THROW(Value::unavailable(mxCELL_CLASS, {1, 1}), std::length_error);
        EXPECT_FALSE(Value::numeric(mxCELL_CLASS, {1, 1}));
        EXPECT_EQ(mxGetClassID(c.get()), mxCELL_CLASS);
        EXPECT_EQ(mxGetClassID(Value::object().get()), mxUNKNOWN_CLASS);
    }
    EXPECT_EQ(liveArrayCount(), arrays);
    EXPECT_EQ(liveBlockCount(), blocks);
}

// A cell or struct that cannot be made is refused by the test-facing
// interface; a copy the host cannot complete gives null and leaves nothing.
TEST(Arrays, HoldersThatCannotBeMadeLeaveNothing) {
    // Sizes of 2^32 and more: for a process whose size type holds them.
    VELMORA_SKIP_UNLESS_WIDE_SIZES();
    const size_t arrays = liveArrayCount(), blocks = liveBlockCount();
    {
        const Value member = Value::scalar(1);
        EXPECT_THROW(Value::cell({1, 1}, {member, member}), std::length_error);
        EXPECT_THROW(Value::structure({mwSize{1} << 40, mwSize{1} << 30}, 2), std::length_error);
        setAllocationLimit(2 * sizeof(mxArray*));
        EXPECT_THROW(Value::cell({1, 3}), std::length_error);
        clearAllocationFaults();

        const Value c = Value::cell({1, 3}, {member});
        // The table's block, then each member's header: every one may fail.
        for (size_t successes = 0; successes < 4; ++successes) {
            SCOPED_TRACE("allocations allowed: " + std::to_string(successes));
            failAllocationsAfter(successes);
            mxArray* copy = mxDuplicateArray(c.get());
            clearAllocationFaults();
            EXPECT_EQ(copy, nullptr);
        }
        Value copy(mxDuplicateArray(c.get()));
        EXPECT_TRUE(copy);
    }
    EXPECT_EQ(liveArrayCount(), arrays);
    EXPECT_EQ(liveBlockCount(), blocks);
}

TEST(Calls, AWellBehavedCallHandsItsOutputOver) {
    const size_t before = liveArrayCount();
    {
        CallResult r = runMode(0, 1);
        ASSERT_TRUE(r.ok());
        ASSERT_TRUE(r.output(0));
        EXPECT_EQ(r.output(0).values(), (std::vector<double>{7}));
        EXPECT_EQ(r.strayArraysFreed, 0u);
    }
    EXPECT_EQ(liveArrayCount(), before);
}

TEST(Calls, ErrorsReachTheCallerWithIdentifierAndFormattedMessage) {
    CallResult r = runMode(6, 1);
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.identifier, "fixture:failed");
    EXPECT_EQ(r.message, "failed with 42 and text");
    r = runMode(7, 1);
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.identifier, "");
    EXPECT_EQ(r.message, "failed without identifier");
}

// The raise path fills a message in, then hands it over as text: a '%' it
// then holds is never read as a format.
TEST(Calls, ARaisedMessageIsHandedOverAsTextOnceFilledIn) {
    const CallResult r = runMode(13, 1);
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.identifier, "fixture:percent");
    EXPECT_EQ(r.message, "100% of 7");
}

TEST(Calls, AFailedCallHandsNothingBack) {
    CallResult r = runMode(10, 1);
    EXPECT_TRUE(r.failed);
    EXPECT_TRUE(r.slotWritten[0]);
    EXPECT_FALSE(r.output(0));
    EXPECT_EQ(r.strayArraysFreed, 1u);
}

// As MATLAB does, the host refuses a call that leaves a requested output slot
// empty and hands back none of its outputs; a statement call (no output
// requested) may leave slot 1 empty.
TEST(Calls, ACallLeavingARequestedOutputEmptyFails) {
    struct Case {
        int mode, nlhs;
        const char* message;  // null: the call succeeds
        size_t strays;
    };
    const Case cases[] = {
        {0, 2, "called for 2 outputs, but gives 1; no output was assigned", 1},
        {0, 3, "called for 3 outputs, but gives 1; no output was assigned", 1},
        {4, 1, "called for 1 outputs, but gives 0; no output was assigned", 1},
        {4, 0, nullptr, 1},
        {0, 1, nullptr, 0},
    };
    const size_t arrays = liveArrayCount();
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + ", nlhs " + std::to_string(c.nlhs));
        for (bool asHost : {false, true}) {
            CallResult r = asHost ? runModeAsHost(c.mode, c.nlhs) : runMode(c.mode, c.nlhs);
            EXPECT_TRUE(r.hostFaults.empty());
            if (c.message) {
                EXPECT_TRUE(r.failed);
                EXPECT_EQ(r.identifier, "velmora:UnassignedOutputs");
                EXPECT_EQ(r.message, c.message);
                for (const Value& output : r.outputs) EXPECT_FALSE(output);
            } else {
                EXPECT_FALSE(r.failed);
            }
            if (!asHost) {
                EXPECT_EQ(r.strayArraysFreed, c.strays);
            }
        }
    }
    EXPECT_EQ(liveArrayCount(), arrays);
}

TEST(Calls, PrintedTextIsCapturedPerCall) {
    CallResult r = runMode(8, 0);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.printed, "line 1\nthen more");
    EXPECT_EQ(runMode(0, 1).printed, "");
}

TEST(Calls, SlotsBeyondMaxOfCountAndOneAreCaught) {
    for (int nlhs : {0, 1, 2}) {
        CallResult r = runMode(1, nlhs);
        ASSERT_EQ(r.hostFaults.size(), 1u) << "nlhs " << nlhs;
        EXPECT_NE(r.hostFaults[0].find("write beyond"), std::string::npos);
        EXPECT_EQ(r.outputs.size(), static_cast<size_t>(nlhs > 1 ? nlhs : 1));
        EXPECT_FALSE(r.ok());
    }
}

TEST(Calls, WritesPastAnArrayBreakItsGuards) {
    Value data = Value::row({1, 2, 3});
    CallResult r = runMode(2, 1, &data);
    ASSERT_FALSE(r.hostFaults.empty());
    EXPECT_NE(r.hostFaults[0].find("guard"), std::string::npos);
    EXPECT_FALSE(r.ok());
    // Once the array is gone, later calls start clean.
    data = Value();
    EXPECT_TRUE(runMode(0, 1).ok());
}

TEST(Calls, WritesIntoAnInputAreReported) {
    Value data = Value::row({1, 2});
    CallResult r = runMode(3, 1, &data);
    ASSERT_EQ(r.inputChanged.size(), 2u);
    EXPECT_FALSE(r.inputChanged[0]);
    EXPECT_TRUE(r.inputChanged[1]);
    r = runMode(0, 1, &data);
    EXPECT_FALSE(r.inputChanged[1]);
}

TEST(Calls, WhatThePluginLeftIsFreedAndCounted) {
    const size_t arrays = liveArrayCount(), blocks = liveBlockCount();
    CallResult r = runMode(4, 0);
    EXPECT_EQ(r.strayArraysFreed, 1u);
    r = runMode(5, 0);
    EXPECT_EQ(r.workingBlocksFreed, 1u);
    EXPECT_EQ(liveArrayCount(), arrays);
    EXPECT_EQ(liveBlockCount(), blocks);
}

TEST(Calls, AnInputHandedBackAsOutputIsAFault) {
    Value data = Value::row({1});
    CallResult r = runMode(9, 1, &data);
    ASSERT_EQ(r.hostFaults.size(), 1u);
    EXPECT_NE(r.hostFaults[0].find("did not create"), std::string::npos);
    EXPECT_EQ(data.values(), (std::vector<double>{1}));
}

// The call records class tests and data requests on its inputs in order; data
// asked for before a class test showed the input holds data is a fault, and
// so is asking for an opaque array's data at all.
TEST(Calls, DataAskedForBeforeItsClassTestIsAFault) {
    Value data = Value::row({1, 2});
    CallResult r = runMode(0, 1, &data);
    EXPECT_TRUE(r.ok());
    ASSERT_GE(r.hostCalls.size(), 3u);
    EXPECT_EQ(r.hostCalls[0].operation, "mxIsDouble");
    EXPECT_EQ(r.hostCalls[0].input, 1);
    EXPECT_EQ(r.hostCalls[1].operation, "mxGetPr");
    EXPECT_EQ(r.hostCalls[1].input, 1);
    EXPECT_EQ(r.hostCalls[2].operation, "mxIsNumeric");
    EXPECT_EQ(r.hostCalls[2].input, 2);

    r = runMode(11, 0, &data);
    ASSERT_EQ(r.hostFaults.size(), 1u);
    EXPECT_NE(r.hostFaults[0].find("mxGetData of input 2 before a class test"),
              std::string::npos);
    r = runMode(12, 0, &data);
    EXPECT_TRUE(r.ok()) << "the class test came first";

    // A failed class test shows nothing: the data request is still a fault.
    Value cell = Value::cell({1, 1});
    r = runMode(12, 1, &cell);
    ASSERT_EQ(r.hostFaults.size(), 1u);
    EXPECT_NE(r.hostFaults[0].find("of input 2 before"), std::string::npos);

    Value handle = Value::functionHandle();
    r = runMode(12, 1, &handle);
    ASSERT_EQ(r.hostFaults.size(), 2u);
    EXPECT_NE(r.hostFaults[0].find("opaque"), std::string::npos);
}

// ---- the production host's call, for benchmarks -----------------------------

TEST(CallsAsHost, OutputsAsTheCheckedCallGivesThemInPlainMemory) {
    const size_t arrays = liveArrayCount(), blocks = liveBlockCount();
    {
        CallResult r = runModeAsHost(0, 1);
        ASSERT_FALSE(r.failed);
        ASSERT_EQ(r.outputs.size(), 1u);
        EXPECT_EQ(r.output(0).values(), runMode(0, 1).output(0).values());
        // No guard bytes: nothing in the table of guarded blocks.
        EXPECT_FALSE(locate(r.output(0).pr()).found);
        EXPECT_EQ(liveBlockCount(), blocks);
        EXPECT_EQ(liveArrayCount(), arrays + 1);
    }
    EXPECT_EQ(liveArrayCount(), arrays);
    // Arrays made after the call have guards again.
    Value later = Value::row({1, 2});
    EXPECT_TRUE(locate(later.pr()).found);
}

TEST(CallsAsHost, ErrorsAreCaughtAndWhatTheCallMadeIsFreed) {
    const size_t arrays = liveArrayCount(), blocks = liveBlockCount();
    CallResult r = runModeAsHost(6, 1);
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.identifier, "fixture:failed");
    EXPECT_EQ(r.message, "failed with 42 and text");
    r = runModeAsHost(10, 1);  // fills its slot, then fails
    EXPECT_TRUE(r.failed);
    EXPECT_FALSE(r.output(0));
    r = runModeAsHost(4, 0);   // leaves an array behind
    EXPECT_FALSE(r.failed);
    r = runModeAsHost(5, 0);   // leaves working memory behind
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(runModeAsHost(8, 0).printed, "line 1\nthen more");
    r = CallResult();
    EXPECT_EQ(liveArrayCount(), arrays);
    EXPECT_EQ(liveBlockCount(), blocks);
}

// ---- the plain BLAS routines of the hosts that have no packaged BLAS ---------

// The reference routines (reference_blas.cpp, the BLAS of the Windows host)
// against the packaged reference BLAS, whose loops they follow: bit for bit,
// for every option and the quick paths (alpha 0, beta 0 and 1).
TEST(ReferenceBlas, MatchesThePackagedReferenceBlasBitForBit) {
    const std::optional<BlasTable> packaged = loadBlas("blas64");
    if (!packaged) GTEST_SKIP() << "no packaged reference BLAS (blas64) on this host";
    const std::optional<BlasTable> plain = loadBlas("reference");
    ASSERT_TRUE(plain);
    const blasInt m = 5, n = 4, k = 3, one = 1;
    std::vector<double> a(49), b(49), c0(49);
    for (size_t i = 0; i < a.size(); ++i) {
        a[i] = 0.25 * static_cast<double>(i % 7) - 0.6 + 1.0 / (1.0 + static_cast<double>(i));
        b[i] = 0.5 * static_cast<double>(i % 5) - 1.1 + 1.0 / (3.0 + static_cast<double>(i));
        c0[i] = 0.3 * static_cast<double>(i % 3) - 0.4;
    }
    const auto same = [](const std::vector<double>& x, const std::vector<double>& y) {
        return std::memcmp(x.data(), y.data(), x.size() * sizeof(double)) == 0;
    };
    for (const double alpha : {1.5, 0.0})
        for (const double beta : {0.0, 1.0, -0.5}) {
            for (const char* side : {"L", "R"})
                for (const char* uplo : {"U", "L"}) {
                    SCOPED_TRACE(std::string("dsymm ") + side + uplo + " alpha " +
                                 std::to_string(alpha) + " beta " + std::to_string(beta));
                    const blasInt lda = 7, ldb = 7, ldc = 7;
                    std::vector<double> c1 = c0, c2 = c0;
                    packaged->dsymm(side, uplo, &m, &n, &alpha, a.data(), &lda, b.data(), &ldb,
                                    &beta, c1.data(), &ldc, 1, 1);
                    plain->dsymm(side, uplo, &m, &n, &alpha, a.data(), &lda, b.data(), &ldb,
                                 &beta, c2.data(), &ldc, 1, 1);
                    EXPECT_TRUE(same(c1, c2));
                }
            for (const char* ta : {"N", "T"})
                for (const char* tb : {"N", "T"}) {
                    SCOPED_TRACE(std::string("dgemm ") + ta + tb + " alpha " +
                                 std::to_string(alpha) + " beta " + std::to_string(beta));
                    const blasInt lda = 7, ldb = 7, ldc = 7;
                    std::vector<double> c1 = c0, c2 = c0;
                    packaged->dgemm(ta, tb, &m, &n, &k, &alpha, a.data(), &lda, b.data(), &ldb,
                                    &beta, c1.data(), &ldc, 1, 1);
                    plain->dgemm(ta, tb, &m, &n, &k, &alpha, a.data(), &lda, b.data(), &ldb,
                                 &beta, c2.data(), &ldc, 1, 1);
                    EXPECT_TRUE(same(c1, c2));
                }
        }
    for (const double alpha : {2.5, 0.0}) {
        SCOPED_TRACE("dger and daxpy, alpha " + std::to_string(alpha));
        const blasInt lda = 7;
        std::vector<double> a1 = a, a2 = a, y1 = b, y2 = b;
        packaged->dger(&m, &n, &alpha, b.data(), &one, c0.data(), &one, a1.data(), &lda);
        plain->dger(&m, &n, &alpha, b.data(), &one, c0.data(), &one, a2.data(), &lda);
        EXPECT_TRUE(same(a1, a2));
        packaged->daxpy(&m, &alpha, a.data(), &one, y1.data(), &one);
        plain->daxpy(&m, &alpha, a.data(), &one, y2.data(), &one);
        EXPECT_TRUE(same(y1, y2));
    }
}

}  // namespace
