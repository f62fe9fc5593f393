// The oracle of each plug-in family: from copies of the inputs, what the call
// must raise or return. A finding is reported through `fault`, which ends the
// run (libFuzzer keeps the input that caused it).
#ifndef VELMORA_FUZZ_ORACLES_H
#define VELMORA_FUZZ_ORACLES_H

#include "nearest_node_reference.h"
#include "reference.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <functional>
#include <limits>
#include <set>

namespace velmora::fuzz {

[[noreturn]] inline void fault(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::fputs("velmora fuzz finding: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    va_end(args);
    std::abort();
}

// The largest block the host gives a call (setAllocationLimit): a page
// product can ask for far more than its inputs hold, which the host refuses.
constexpr size_t kHostMemory = size_t{64} << 20;

// What the harness hands an oracle: the call and everything around it.
struct Call {
    int nlhs = 0;
    std::vector<Input> before;             // inputs as they were
    std::vector<const Value*> inputs;      // the inputs now
    const embedded::CallResult* result = nullptr;
    bool faultsInjected = false;           // allocations were made to fail
};

inline bool sameArray(const Call& c, size_t i, size_t j) {
    return c.before[i].array == c.before[j].array;
}

inline const unsigned char* bytesOf(const Value& v) {
    return static_cast<const unsigned char*>(v.data());
}

inline void expectRaised(const Call& c, const Raised& expected) {
    const auto& r = *c.result;
    if (!r.failed)
        fault("call succeeded; expected %s \"%s\"", expected.identifier.c_str(),
              expected.message.c_str());
    if (r.identifier != expected.identifier || r.message != expected.message)
        fault("raised %s \"%s\"; expected %s \"%s\"", r.identifier.c_str(), r.message.c_str(),
              expected.identifier.c_str(), expected.message.c_str());
    for (size_t i = 0; i < r.slotWritten.size(); ++i)
        if (r.slotWritten[i]) fault("failed call wrote output slot %zu", i + 1);
    if (!r.printed.empty()) fault("failed call printed \"%s\"", r.printed.c_str());
}

// A failure an injected allocation fault explains: the host's own, or one of
// the plug-in's creation messages.
inline bool explainedByFaults(const Call& c, const std::set<std::string>& creationMessages) {
    const auto& r = *c.result;
    if (!c.faultsInjected || !r.failed) return false;
    if (r.identifier == "host:outOfMemory") return true;
    return creationMessages.count(r.message) != 0;
}

inline void expectUnchanged(const Call& c, size_t input) {
    const Input& before = c.before[input];
    const Value& now = *c.inputs[input];
    if (now.dataBytes() != before.bytes.size() ||
        std::memcmp(bytesOf(now), before.bytes.data(), before.bytes.size()) != 0)
        fault("input %zu was changed", input + 1);
}

// ---- index-list updates ----------------------------------------------------

enum class ScatterOp { sum, increment, decrement, sumScaled, deduct, deductScaled };

struct ScatterShape {
    int inputs;
    std::vector<int> counted;                  // compared with input 2, in order
    std::vector<std::array<int, 2>> lookups;   // (values, list), in test order
    int weights;                               // 0: none
    ScatterOp op;
};

namespace scatter {
inline const std::string kId = "velmora:SparsitySorting";
inline const std::string kArgs =
    "Internal Error. Function was called with incorrect number of arguments.";
inline const std::string kCounts =
    "Internal Error. Left and Right Side assigment must be the same number of elements.";
inline const std::string kBounds = "Internal Error. Assignment is out of bounds.";
inline const std::string kCannotCreate = "Internal Error. The result array cannot be created.";
inline const char* kShortValues =
    "Internal Error. Input %d holds too few bytes to be read as real double values.";
inline const char* kShortList =
    "Internal Error. Input %d holds too few bytes to be read as uint32 positions.";
}  // namespace scatter

inline uint32_t bound32(const Input& in) {
    return static_cast<uint32_t>(in.rows) * static_cast<uint32_t>(in.columns);
}
inline uint64_t count64(const Input& in) {
    return static_cast<uint64_t>(in.rows) * static_cast<uint64_t>(in.columns);
}

inline void checkScatter(const Call& c, const ScatterShape& shape) {
    using namespace scatter;
    const auto& r = *c.result;
    const size_t nrhs = c.before.size();
    if (explainedByFaults(c, {kCannotCreate})) return;
    if (nrhs != static_cast<size_t>(shape.inputs)) return expectRaised(c, {kId, kArgs});
    const uint64_t n = count64(c.before[1]);
    for (int input : shape.counted)
        if (count64(c.before[input - 1]) != n) return expectRaised(c, {kId, kCounts});

    // Inputs whose data hold fewer bytes than they are read as: the call must
    // refuse one of them by name.
    std::set<std::string> refusals;
    for (const auto& l : shape.lookups) {
        const Input& values = c.before[l[0] - 1];
        const Input& list = c.before[l[1] - 1];
        if (!values.holds(bound32(values), sizeof(double)))
            refusals.insert(formatted(kShortValues, l[0]));
        if (!list.holds(count64(list), sizeof(uint32_t)))
            refusals.insert(formatted(kShortList, l[1]));
    }
    if (shape.weights && !c.before[shape.weights - 1].holds(n, sizeof(double)))
        refusals.insert(formatted(kShortValues, shape.weights));
    if (!refusals.empty()) {
        if (!r.failed || r.identifier != kId || !refusals.count(r.message))
            fault("an input too short to read was not refused by name (raised \"%s\")",
                  r.message.c_str());
        return;
    }

    // The updates, each input's data read at the moment its pair needs it; an
    // input that is input 1 itself is read from the target as updated so far.
    const bool inPlace = shape.op != ScatterOp::sumScaled;
    std::vector<unsigned char> target = c.before[0].bytes;
    auto buffer = [&](int input) -> const std::vector<unsigned char>& {
        if (inPlace && sameArray(c, input - 1, 0)) return target;
        return c.before[input - 1].bytes;
    };
    auto valueAt = [&](int input, size_t i) {
        double d;
        std::memcpy(&d, buffer(input).data() + i * sizeof d, sizeof d);
        return d;
    };
    auto positionAt = [&](int input, uint64_t k) {
        uint32_t p;
        std::memcpy(&p, buffer(input).data() + k * sizeof p, sizeof p);
        return p;
    };
    auto store = [&](size_t i, double d) { std::memcpy(target.data() + i * sizeof d, &d, sizeof d); };

    std::optional<uint64_t> failedAt;
    std::array<uint32_t, 3> raw{};
    for (uint64_t k = 0; k < n && !failedAt; ++k) {
        std::array<uint32_t, 3> p{};
        for (size_t l = 0; l < shape.lookups.size(); ++l) {
            raw[l] = positionAt(shape.lookups[l][1], k);
            p[l] = raw[l] - 1u;
        }
        for (size_t l = 0; l < shape.lookups.size() && !failedAt; ++l)
            if (p[l] >= bound32(c.before[shape.lookups[l][0] - 1])) failedAt = k;
        if (failedAt) break;
        const auto& L = shape.lookups;
        double t;
        std::memcpy(&t, target.data() + size_t{p[0]} * sizeof t, sizeof t);
        switch (shape.op) {
            case ScatterOp::sum: store(p[0], valueAt(L[1][0], p[1]) + t); break;
            case ScatterOp::increment: store(p[0], t + 1.0); break;
            case ScatterOp::decrement: store(p[0], t - 1.0); break;
            case ScatterOp::sumScaled: {
                const double product = valueAt(L[1][0], p[1]) * valueAt(shape.weights, k);
                store(p[0], product + t);
                break;
            }
            case ScatterOp::deduct: {
                const double product = valueAt(L[2][0], p[2]) * valueAt(L[1][0], p[1]);
                store(p[0], t - product);
                break;
            }
            case ScatterOp::deductScaled: {
                const double product = valueAt(L[2][0], p[2]) * valueAt(L[1][0], p[1]);
                const double scaled = product * valueAt(shape.weights, k);
                store(p[0], t - scaled);
                break;
            }
        }
    }

    // Input 1 now (its own data after the call), and the array in slot 1.
    const Value& input1 = *c.inputs[0];
    std::string expectedPrint;
    if (failedAt) {
        if (shape.op == ScatterOp::deduct) {
            char line[256];
            const auto show = [](uint32_t v) { return static_cast<int>(static_cast<int32_t>(v)); };
            std::snprintf(line, sizeof line,
                          "indG = %i, numG = %i, indJ = %i, numJ = %i\n, indh = %i, numh = %i",
                          show(raw[0]), show(bound32(c.before[0])), show(raw[1]),
                          show(bound32(c.before[2])), show(raw[2]), show(bound32(c.before[4])));
            expectedPrint = line;
        }
        if (!r.failed || r.identifier != kId || r.message != kBounds)
            fault("pair %llu is out of bounds; the call raised \"%s\" (failed=%d)",
                  static_cast<unsigned long long>(*failedAt), r.message.c_str(), r.failed);
        const bool slotExpected = shape.op == ScatterOp::sumScaled;
        if (r.slotWritten.at(0) != slotExpected)
            fault("bounds failure: output slot 1 written=%d, expected %d",
                  static_cast<int>(r.slotWritten[0]), slotExpected);
        if (inPlace && !sameBytesAsDoubles(target, bytesOf(input1), input1.dataBytes()))
            fault("bounds failure at pair %llu: input 1 does not hold the earlier pairs' updates",
                  static_cast<unsigned long long>(*failedAt));
    } else {
        if (!r.ok()) fault("valid call raised %s \"%s\"", r.identifier.c_str(), r.message.c_str());
        const Value& out = r.output(0);
        if (!out) fault("output slot 1 is empty");
        if (!sameBytesAsDoubles(target, bytesOf(out), out.dataBytes()))
            fault("output 1 differs from the reference updates");
        if (out.dims() != c.before[0].dims || out.classId() != c.before[0].classId)
            fault("output 1 is not shaped like input 1");
        if (inPlace && !out.sharesDataWith(input1))
            fault("output 1 does not share input 1's data");
        if (!inPlace && out.sharesDataWith(input1)) fault("the copy shares input 1's data");
    }
    if (r.printed != expectedPrint)
        fault("printed \"%s\", expected \"%s\"", r.printed.c_str(), expectedPrint.c_str());
    for (size_t i = 0; i < nrhs; ++i)
        if (!(inPlace && sameArray(c, i, 0))) expectUnchanged(c, i);
}

// ---- page products ----------------------------------------------------------

namespace pages {
inline const std::string kId = "velmora:InternalError";
inline const std::string kArgs = "Invalid number of arguments";
inline const std::string kType = "Wrong argument type";
inline const std::string kComplexity = "Wrong argument complexity";
inline const std::string kSparse = "Sparse storage not supported";
inline const std::string kDimensions = "Dimensions mismatch";
inline const std::string kPages = "Page count mismatch";
inline const std::string kAllocation = "Failed to allocate array";
}  // namespace pages

inline size_t pageCountOf(const Input& in) {
    const size_t perPage = in.dims[0] * in.dims[1];
    return in.elements / (perPage == 0 ? 1 : perPage);
}

// `congruence`: J' * H * J with J n x m; else J * H with J r x n.
inline void checkPages(const Call& c, bool congruence) {
    using namespace pages;
    const auto& r = *c.result;
    if (explainedByFaults(c, {kAllocation})) return;
    if (c.nlhs != 1 || c.before.size() != 2) return expectRaised(c, {kId, kArgs});
    const Input& H = c.before[0];
    const Input& J = c.before[1];
    if (H.classId != mxDOUBLE_CLASS || J.classId != mxDOUBLE_CLASS)
        return expectRaised(c, {kId, kType});
    if (H.complex || J.complex) return expectRaised(c, {kId, kComplexity});
    if (H.sparse || J.sparse) return expectRaised(c, {kId, kSparse});
    const size_t rows = H.dims[0], n = H.dims[1];
    if (n == 0) return expectRaised(c, {kId, kDimensions});
    const size_t b = rows / n;
    const size_t k = congruence ? J.dims[1] : J.dims[0];
    const size_t matched = congruence ? J.dims[0] : J.dims[1];
    const size_t P = pageCountOf(H);
    if (rows != b * n || matched != n) return expectRaised(c, {kId, kDimensions});
    size_t resultRows = 0;
    const size_t maxInt = static_cast<size_t>(std::numeric_limits<int64_t>::max());
    if (__builtin_mul_overflow(b, k, &resultRows) || rows > maxInt || n > maxInt || k > maxInt ||
        resultRows > maxInt)
        return expectRaised(c, {kId, kDimensions});
    if (pageCountOf(J) != P) return expectRaised(c, {kId, kPages});
    const size_t columns = congruence ? k : n;
    size_t resultBytes = 0;
    // A result with no element holds no bytes, however large its other sizes.
    const bool emptyResult = resultRows == 0 || columns == 0 || P == 0;
    if (!emptyResult && (__builtin_mul_overflow(resultRows, columns, &resultBytes) ||
                         __builtin_mul_overflow(resultBytes, P, &resultBytes) ||
                         __builtin_mul_overflow(resultBytes, sizeof(double), &resultBytes) ||
                         resultBytes > kHostMemory))
        return expectRaised(c, {kId, kAllocation});

    if (!r.ok()) fault("valid call raised %s \"%s\"", r.identifier.c_str(), r.message.c_str());
    const Value& Y = r.output(0);
    if (!Y) fault("output slot 1 is empty");
    Dims expected{resultRows, columns, P};
    while (expected.size() > 2 && expected.back() == 1) expected.pop_back();
    if (Y.dims() != expected) fault("result has the wrong dimensions");
    if (Y.classId() != mxDOUBLE_CLASS || mxIsComplex(Y.get())) fault("result not real double");
    for (size_t i = 0; i < c.before.size(); ++i) expectUnchanged(c, i);

    // Naive products over the lower triangles, each element within a bound
    // scaled by the magnitudes it is formed from, plus the absolute error
    // gradual underflow may add. The scalar path (1 x 1 blocks and
    // multipliers) has its order fixed, (J * J) * h added to the zero result,
    // and is compared bit for bit. Not compared: elements formed from a NaN
    // or an infinity, or where a product of two of its factors could
    // overflow, since BLAS libraries differ there (a zero ALPHA may skip a
    // NaN, say, and the grouping of a triple product is the library's).
    const double work = static_cast<double>(P) * b * k * columns * n * (congruence ? n : 1);
    if (work > 1e6) return;  // small sizes only: the naive product is slow
    const double eps = std::numeric_limits<double>::epsilon();
    const double tiny = std::numeric_limits<double>::denorm_min();
    const double large = std::numeric_limits<double>::max() / 8;
    const double* y = Y.pr();
    auto h = [&](size_t p, size_t j, size_t a, size_t col) {
        if (a < col) std::swap(a, col);
        return H.value(p * rows * n + j * n + a + col * rows);
    };
    auto small = [&](double u, double v) { return std::fabs(u) * std::fabs(v) <= large; };
    for (size_t p = 0; p < P; ++p)
        for (size_t j = 0; j < b; ++j)
            for (size_t a = 0; a < k; ++a)
                for (size_t col = 0; col < columns; ++col) {
                    long double sum = 0, magnitude = 0, outer = 1;
                    bool comparable = true;
                    size_t at;
                    if (!congruence) {
                        // Y(a, col) = sum_l J(a, l) H(l, col)
                        for (size_t l = 0; l < n; ++l) {
                            const double jv = J.value(p * k * n + a + l * k), hv = h(p, j, l, col);
                            comparable = comparable && std::isfinite(jv) && std::isfinite(hv) &&
                                         small(jv, hv);
                            sum += static_cast<long double>(jv) * hv;
                            magnitude += std::fabs(static_cast<long double>(jv) * hv);
                        }
                        at = p * resultRows * n + j * k + a + col * resultRows;
                    } else if (n == 1 && k == 1) {
                        at = p * b + j;
                        const double square = J.value(p) * J.value(p);
                        const double hv = H.value(p * b + j);
                        if (square == 0 && !std::isfinite(hv)) continue;
                        const double expected = 0.0 + square * hv;
                        if (!sameDouble(y[at], expected))
                            fault("page %zu block %zu: %.17g, (J * J) * h is %.17g", p, j, y[at],
                                  expected);
                        continue;
                    } else {
                        // Y(a, col) = sum_l J(l, a) sum_q H(l, q) J(q, col)
                        for (size_t l = 0; l < n; ++l) {
                            const double jla = J.value(p * n * k + l + a * n);
                            comparable = comparable && std::isfinite(jla);
                            outer += std::fabs(jla);
                            long double inner = 0;
                            for (size_t q = 0; q < n; ++q) {
                                const double hv = h(p, j, l, q), jqc = J.value(p * n * k + q + col * n);
                                comparable = comparable && std::isfinite(hv) && std::isfinite(jqc) &&
                                             small(jla, hv) && small(hv, jqc) && small(jla, jqc);
                                const long double t = static_cast<long double>(jla) * hv * jqc;
                                sum += t;
                                magnitude += std::fabs(t);
                                inner += std::fabs(static_cast<long double>(hv) * jqc);
                            }
                            comparable = comparable && inner <= large;
                        }
                        at = p * resultRows * k + j * k + a + col * resultRows;
                    }
                    if (!comparable || magnitude > large) continue;
                    const long double tolerance =
                        4.0L * (2 * n + 2) * eps * magnitude + (2 * n + 2) * tiny * outer;
                    if (std::fabs(static_cast<long double>(y[at]) - sum) > tolerance ||
                        std::isnan(y[at]))
                        fault("page %zu block %zu element (%zu, %zu): %.17g, reference %.17Lg",
                              p, j, a, col, y[at], sum);
                }
}

// ---- collocation residual ---------------------------------------------------

namespace collocation {
inline const std::string kSparsity = "velmora:SparsitySorting";
inline const std::string kDiscretization = "velmora:Discretization";
inline const std::string kInternal = "velmora:InternalError";
inline const std::string kArgs =
    "Internal Error. Function was called with incorrect number of arguments.";
inline const std::string kRows =
    "Internal Error. number of states and number of states dot does not match.";
inline const std::string kColumns =
    "Internal Error. Number of time steps of states and states dot does not match.";
inline const std::string kSteps =
    "Internal Error. Number of time steps of states and number of step sizes does not match.";
inline const std::string kShort[3] = {
    "Internal Error. Input 1 (states) must hold one double per element; "
    "its data hold fewer (not a full double array).",
    "Internal Error. Input 2 (states dot) must hold one double per element; "
    "its data hold fewer (not a full double array).",
    "Internal Error. Input 3 (step sizes) must hold one double per element; "
    "its data hold fewer (not a full double array)."};
inline const std::string kDefectsNotCreated =
    "Internal Error. Output 1 (defects) could not be created: out of memory.";
inline const std::string kSumsNotCreated =
    "Internal Error. Output 2 (derivative sums) could not be created: out of memory.";
}  // namespace collocation

inline void checkCollocation(const Call& c) {
    using namespace collocation;
    const auto& r = *c.result;
    if (explainedByFaults(c, {kDefectsNotCreated, kSumsNotCreated})) return;
    if (c.before.size() != 3) return expectRaised(c, {kSparsity, kArgs});
    const Input &X = c.before[0], &F = c.before[1], &h = c.before[2];
    const size_t n = X.rows, N = X.columns, m = h.rows * h.columns;
    if (F.rows != n) return expectRaised(c, {kDiscretization, kRows});
    if (F.columns != N) return expectRaised(c, {kDiscretization, kColumns});
    if (N != m + 1) return expectRaised(c, {kDiscretization, kSteps});
    const size_t reads[3] = {n * N, n * N, m};
    for (int i = 0; i < 3; ++i)
        if (!c.before[i].holds(reads[i], sizeof(double)))
            return expectRaised(c, {kDiscretization, kShort[i]});

    if (!r.ok()) fault("valid call raised %s \"%s\"", r.identifier.c_str(), r.message.c_str());
    const bool sums = c.nlhs >= 2;
    std::vector<double> D(n * (N - 1)), S(n * (N - 1));
    for (size_t k = 0; k + 1 < N; ++k)
        for (size_t i = 0; i < n; ++i) {
            const double s = F.value(i + (k + 1) * n) + F.value(i + k * n);
            S[i + k * n] = s;
            const double difference = X.value(i + (k + 1) * n) - X.value(i + k * n);
            const double product = s * h.value(k);
            D[i + k * n] = difference - product;
        }
    const Dims shape{n, N - 1};
    const Value& d = r.output(0);
    if (!d || d.dims() != shape) fault("defects missing or misshaped");
    for (size_t i = 0; i < D.size(); ++i)
        if (!sameDouble(d.pr()[i], D[i])) fault("defect %zu: %.17g, reference %.17g", i, d.pr()[i], D[i]);
    if (sums) {
        const Value& s = r.output(1);
        if (!s || s.dims() != shape) fault("sums missing or misshaped");
        for (size_t i = 0; i < S.size(); ++i)
            if (!sameDouble(s.pr()[i], S[i])) fault("sum %zu: %.17g, reference %.17g", i, s.pr()[i], S[i]);
    }
    for (size_t i = 0; i < 3; ++i) expectUnchanged(c, i);
}

// ---- nearest-node lookup ----------------------------------------------------

struct GridBuild {
    bool withIdentifier;   // 64-bit Windows: "velmora:InvalidInput"
    bool testsAscent;
    uint64_t countMax;     // largest row or column count
};

namespace grids {
inline const std::string kInputs = "nearestNode needs two input arguments.";
inline const std::string kOutputs = "Too many output arguments.";
inline const std::string kNotDouble[2] = {"Input argument 1 must be of type double.",
                                          "Input argument 2 must be of type double."};
inline const std::string kNotVector[2] = {"Input 1 must be a vector.", "Input 2 must be a vector."};
inline const std::string kTooLarge[2] = {
    "Input 1 has more nodes than this 32-bit build can count.",
    "Input 2 has more nodes than this 32-bit build can count."};
inline const std::string kSparse[2] = {"Input 1 must be a full array, not sparse.",
                                       "Input 2 must be a full array, not sparse."};
inline const std::string kNotAscending[2] = {"Input 1 must be strictly ascending.",
                                             "Input 2 must be strictly ascending."};
inline const std::string kEmptyGrid1 =
    "Input 1 must hold at least one node when input 2 is not empty.";
inline const std::string kNotCreated[2] = {
    "Output 1 (positions) could not be created: out of memory.",
    "Output 2 (distances) could not be created: out of memory."};
}  // namespace grids

inline void checkGrids(const Call& c, const GridBuild& build) {
    using namespace grids;
    const auto& r = *c.result;
    const std::string invalid = build.withIdentifier ? "velmora:InvalidInput" : "";
    if (explainedByFaults(c, {kNotCreated[0], kNotCreated[1]})) return;
    auto refuse = [&](const std::string& message) { expectRaised(c, {invalid, message}); };
    if (c.before.size() != 2) return refuse(kInputs);
    if (c.nlhs > 2) return refuse(kOutputs);
    for (int i = 0; i < 2; ++i)
        if (c.before[i].classId != mxDOUBLE_CLASS) return refuse(kNotDouble[i]);
    for (int i = 0; i < 2; ++i)
        if (c.before[i].rows != 1 && c.before[i].columns != 1) return refuse(kNotVector[i]);
    uint64_t nodes[2];
    for (int i = 0; i < 2; ++i) {
        const Input& g = c.before[i];
        if (g.rows > build.countMax || g.columns > build.countMax) return refuse(kTooLarge[i]);
        nodes[i] = g.rows * g.columns;
        if (g.sparse || !g.holds(nodes[i], sizeof(double))) return refuse(kSparse[i]);
    }
    if (build.testsAscent)
        for (int i = 0; i < 2; ++i)
            for (uint64_t k = 1; k < nodes[i]; ++k)
                if (c.before[i].value(k) <= c.before[i].value(k - 1)) return refuse(kNotAscending[i]);
    if (nodes[0] == 0 && nodes[1] != 0) return refuse(kEmptyGrid1);

    if (!r.ok()) fault("valid call raised %s \"%s\"", r.identifier.c_str(), r.message.c_str());
    const Input& g2 = c.before[1];
    std::vector<double> values[2];
    for (int i = 0; i < 2; ++i)
        for (uint64_t k = 0; k < nodes[i]; ++k) values[i].push_back(c.before[i].value(k));
    std::vector<double> positions(nodes[1]), distances(nodes[1]);
    referenceNearestNodeWalk<uint64_t>(values[0].data(), nodes[0], values[1].data(), nodes[1],
                                       positions.data(), distances.data());
    const Dims shape{g2.rows, g2.columns};
    const std::vector<double>* expected[2] = {&positions, &distances};
    for (size_t slot = 0; slot < r.outputs.size() && slot < 2; ++slot) {
        const Value& out = r.output(slot);
        if (!out || out.dims() != shape) fault("output %zu missing or misshaped", slot + 1);
        for (uint64_t j = 0; j < nodes[1]; ++j)
            if (!sameDouble(out.pr()[j], (*expected[slot])[j]))
                fault("output %zu node %llu: %.17g, reference %.17g", slot + 1,
                      static_cast<unsigned long long>(j), out.pr()[j], (*expected[slot])[j]);
    }
    for (size_t i = 0; i < 2; ++i) expectUnchanged(c, i);
}

}  // namespace velmora::fuzz

#endif
