// What a call must give, computed in plain code over copies of the inputs'
// bytes, and the judgement of a call against it. Each plug-in's module
// (scatter_reference.h, page_reference.h, collocation_reference.h) has a
// `predict`, which runs the plug-in's checks in the order the plug-in makes
// them and its arithmetic naively, and gives a Prediction: the failure the
// call must raise (identifier and message), or the outputs it must return.
// `asTheHostEndsIt` adds what every host makes of the call (one that gives
// fewer outputs than it asks for is refused); `predictorOf` and
// `callAndJudge` predict with both. `compare` judges a call against a
// Prediction and says what differs. The GoogleTest suites and the fuzzers
// share them.
#ifndef VELMORA_REFERENCE_PREDICTION_H
#define VELMORA_REFERENCE_PREDICTION_H

#include "double_compare.h"
#include "embedded_host.h"
#include "failure.h"
#include "host_failures.h"
#include "unassigned_outputs.h"

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <ostream>
#include <set>
#include <functional>
#include <string>
#include <vector>

namespace velmora::reference {

using embedded::CallResult;
using embedded::Dims;
using embedded::Value;

// a * b, SIZE_MAX when it does not fit.
inline size_t saturatedProduct(size_t a, size_t b) {
    size_t bytes = 0;
    return __builtin_mul_overflow(a, b, &bytes) ? SIZE_MAX : bytes;
}

// An input as the plug-in sees it: sizes and a copy of its data bytes.
struct Input {
    const mxArray* array = nullptr;
    size_t rows = 0, columns = 0, elements = 0;
    std::vector<mwSize> dims;
    mxClassID classId = mxUNKNOWN_CLASS;
    bool complex = false, sparse = false;
    // Numeric, char or logical: its data are its elements.
    bool elementData = false;
    // Bytes the sizes say the data hold (element size times stored elements),
    // whether or not the host can produce them.
    size_t held = 0;
    // Not empty, yet the host gives no data.
    bool unavailable = false;
    std::vector<unsigned char> bytes;  // the real data block

    explicit Input(const Value& v)
        : array(v.get()),
          rows(mxGetM(v.get())),
          columns(mxGetN(v.get())),
          elements(mxGetNumberOfElements(v.get())),
          dims(v.dims()),
          classId(v.classId()),
          complex(mxIsComplex(v.get())),
          sparse(mxIsSparse(v.get())),
          elementData(classId == mxLOGICAL_CLASS || classId == mxCHAR_CLASS ||
                      (classId >= mxDOUBLE_CLASS && classId <= mxUINT64_CLASS)),
          held(saturatedProduct(sparse ? mxGetNzmax(v.get()) : elements, mxGetElementSize(v.get()))),
          unavailable(elements != 0 && v.data() == nullptr),
          bytes(static_cast<const unsigned char*>(v.data()),
                static_cast<const unsigned char*>(v.data()) + v.dataBytes()) {}

    bool holds(uint64_t count, size_t width) const {
        uint64_t needed = 0;
        return !__builtin_mul_overflow(count, width, &needed) && needed <= held;
    }
    double value(size_t i) const {
        double d;
        std::memcpy(&d, bytes.data() + i * sizeof d, sizeof d);
        return d;
    }
};

// A call as `predict` sees it, before it is made: the output count, copies of
// the inputs, and the largest block the host will give.
struct Inputs {
    int nlhs = 0;
    std::vector<Input> arrays;
    size_t allocationLimit = SIZE_MAX;

    const Input& operator[](size_t i) const { return arrays[i]; }
    size_t size() const { return arrays.size(); }
    std::vector<Input>::const_iterator begin() const { return arrays.begin(); }
    std::vector<Input>::const_iterator end() const { return arrays.end(); }
    bool sameArray(size_t i, size_t j) const { return arrays[i].array == arrays[j].array; }
};

inline Inputs inputsOf(int nlhs, const std::vector<const Value*>& values,
                       size_t allocationLimit = SIZE_MAX) {
    Inputs in;
    in.nlhs = nlhs;
    for (const Value* v : values) in.arrays.emplace_back(*v);
    in.allocationLimit = allocationLimit;
    return in;
}

struct Raised {
    std::string identifier;
    std::string message;
    bool operator<(const Raised& o) const {
        return identifier != o.identifier ? identifier < o.identifier : message < o.message;
    }
    bool operator==(const Raised& o) const {
        return identifier == o.identifier && message == o.message;
    }
};

// As the test suites print it: identifier "message".
inline void PrintTo(const Raised& r, std::ostream* os) {
    *os << (r.identifier.empty() ? "(no identifier)" : r.identifier) << " \"" << r.message << "\"";
}

// A catalogue failure as raised with its identifier, its message naming
// `values` (the input's number, where it names one) as the raise path fills
// them in.
template <typename... Values>
Raised raised(const Failure& failure, Values... values) {
    return {failure.identifier, messageOf(failure, values...)};
}

// One element of an output whose order of operations is not fixed (the
// BLAS's): within `tolerance` of `value`, or not compared at all.
struct Bounded {
    long double value = 0;
    long double tolerance = 0;
    bool compared = true;
    // Bit for bit instead (as sameDouble compares), where the order is fixed.
    bool exact = false;
};

// An output the call must hand back.
struct ExpectedArray {
    Dims dims;
    mxClassID classId = mxDOUBLE_CLASS;
    bool realOnly = true;
    // The data bytes, bit for bit (as sameBytesAsDoubles compares) ...
    std::vector<unsigned char> bytes;
    // ... or, where `bounded` is not empty, element by element within a bound.
    std::vector<Bounded> bounded;
    // False where the reference gives only the shape (products too large to
    // form naively).
    bool valuesPredicted = true;
};

inline ExpectedArray exactDoubles(Dims dims, const std::vector<double>& values) {
    ExpectedArray a;
    a.dims = std::move(dims);
    const auto* bytes = reinterpret_cast<const unsigned char*>(values.data());
    a.bytes.assign(bytes, bytes + values.size() * sizeof(double));
    return a;
}

// Whether output 1 is input 1's own data (the in-place plug-ins) or must not be.
enum class Sharing { unstated, sharesInputOne, separate };

struct Prediction {
    // The failure the call must raise, or none: it must succeed.
    std::optional<Raised> failure;
    // On a failure: the output slots filled before it (scatterSumScaled puts
    // its copy into slot 1 before its loop; a call the host refuses for
    // giving too few outputs filled those it gave).
    size_t slotsFilled = 0;
    // The outputs of a successful call, slot by slot.
    std::vector<ExpectedArray> outputs;
    Sharing sharing = Sharing::unstated;
    // What the call must print (mexPrintf).
    std::string printed;
    // Inputs the plug-in writes: their data after the call (compared as
    // doubles). Every other input must hold its bytes as before.
    std::vector<std::optional<std::vector<unsigned char>>> updated;
    // The failures that only a host out of memory can cause: the plug-in's
    // creation messages. Any of them, or the host's own out-of-memory error,
    // ends a call whose allocations were made to fail.
    std::set<std::string> creationMessages;

    static Prediction raises(Raised r) {
        Prediction p;
        p.failure = std::move(r);
        return p;
    }
};

// A failure an injected allocation fault explains.
inline bool explainedByAllocationFaults(const CallResult& r, const Prediction& p) {
    if (!r.failed) return false;
    if (r.identifier == embedded::kOutOfMemory.identifier) return true;
    return p.creationMessages.count(r.message) != 0;
}

namespace detail {

// MinGW checks "printf" formats as msvcrt's, which lacks %zu; the Windows
// builds use the C99 printf (__USE_MINGW_ANSI_STDIO), checked as gnu_printf.
#if defined(__MINGW32__)
inline std::string said(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));
#else
inline std::string said(const char* format, ...) __attribute__((format(printf, 1, 2)));
#endif
inline std::string said(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

inline const unsigned char* bytesOf(const Value& v) {
    return static_cast<const unsigned char*>(v.data());
}

}  // namespace detail

// What differs between the data `data` (`bytes` long) of output `slot` and the
// values the reference predicts for it; empty when they agree.
inline std::string compareValues(size_t slot, const unsigned char* data, size_t bytes,
                                 const ExpectedArray& e) {
    using detail::said;
    if (!e.valuesPredicted) return "";
    if (e.bounded.empty()) {
        if (!testing::sameBytesAsDoubles(e.bytes, data, bytes))
            return said("output %zu differs from the reference", slot + 1);
        return "";
    }
    if (bytes != e.bounded.size() * sizeof(double))
        return said("output %zu holds %zu bytes, the reference %zu elements", slot + 1, bytes,
                    e.bounded.size());
    for (size_t k = 0; k < e.bounded.size(); ++k) {
        const Bounded& b = e.bounded[k];
        if (!b.compared) continue;
        double y;
        std::memcpy(&y, data + k * sizeof y, sizeof y);
        if (b.exact) {
            const double expected = static_cast<double>(b.value);
            if (!testing::sameDouble(y, expected))
                return said("output %zu element %zu: %.17g, reference %.17g", slot + 1, k, y,
                            expected);
            continue;
        }
        if (std::isnan(y) || std::fabs(static_cast<long double>(y) - b.value) > b.tolerance)
            return said("output %zu element %zu: %.17g, reference %.17Lg within %.3Lg", slot + 1,
                        k, y, b.value, b.tolerance);
    }
    return "";
}

inline std::string compareValues(size_t slot, const std::vector<double>& values,
                                 const ExpectedArray& e) {
    return compareValues(slot, reinterpret_cast<const unsigned char*>(values.data()),
                         values.size() * sizeof(double), e);
}

namespace detail {

inline std::string compareArray(size_t slot, const Value& out, const ExpectedArray& e) {
    if (!out) return said("output slot %zu is empty", slot + 1);
    if (out.dims() != e.dims) return said("output %zu has the wrong dimensions", slot + 1);
    if (out.classId() != e.classId) return said("output %zu has the wrong class", slot + 1);
    if (e.realOnly && mxIsComplex(out.get())) return said("output %zu is complex", slot + 1);
    return compareValues(slot, bytesOf(out), out.dataBytes(), e);
}

}  // namespace detail

// What differs between the call made on `before` (its inputs now `now`, its
// result `r`) and the prediction; empty when the call is as predicted.
inline std::string compare(const Inputs& before, const std::vector<const Value*>& now,
                           const CallResult& r, const Prediction& p) {
    using detail::said;
    if (p.failure) {
        const Raised& e = *p.failure;
        if (!r.failed)
            return said("call succeeded; expected %s \"%s\"", e.identifier.c_str(),
                          e.message.c_str());
        if (r.identifier != e.identifier || r.message != e.message)
            return said("raised %s \"%s\"; expected %s \"%s\"", r.identifier.c_str(),
                          r.message.c_str(), e.identifier.c_str(), e.message.c_str());
        for (size_t i = 0; i < r.slotWritten.size(); ++i)
            if (r.slotWritten[i] != (i < p.slotsFilled))
                return said("failed call: output slot %zu written=%d", i + 1,
                              static_cast<int>(r.slotWritten[i]));
    } else {
        if (!r.ok())
            return said("valid call raised %s \"%s\"%s%s", r.identifier.c_str(),
                          r.message.c_str(), r.hostFaults.empty() ? "" : "; host fault: ",
                          r.hostFaults.empty() ? "" : r.hostFaults.front().c_str());
        if (r.outputs.size() < p.outputs.size())
            return said("%zu output slots for %zu outputs", r.outputs.size(), p.outputs.size());
        for (size_t slot = 0; slot < p.outputs.size(); ++slot) {
            const std::string difference = detail::compareArray(slot, r.output(slot), p.outputs[slot]);
            if (!difference.empty()) return difference;
        }
        if (p.sharing != Sharing::unstated && !now.empty()) {
            const bool shares = r.output(0).sharesDataWith(*now[0]);
            if (p.sharing == Sharing::sharesInputOne && !shares)
                return "output 1 does not share input 1's data";
            if (p.sharing == Sharing::separate && shares) return "output 1 shares input 1's data";
        }
    }
    if (r.printed != p.printed)
        return said("printed \"%s\", expected \"%s\"", r.printed.c_str(), p.printed.c_str());
    for (size_t i = 0; i < before.size() && i < now.size(); ++i) {
        const Value& v = *now[i];
        if (i < p.updated.size() && p.updated[i]) {
            if (!testing::sameBytesAsDoubles(*p.updated[i], detail::bytesOf(v), v.dataBytes()))
                return said("input %zu does not hold the updates the reference made", i + 1);
            continue;
        }
        const std::vector<unsigned char>& was = before[i].bytes;
        if (v.dataBytes() != was.size() ||
            (!was.empty() && std::memcmp(detail::bytesOf(v), was.data(), was.size()) != 0))
            return said("input %zu was changed", i + 1);
    }
    return "";
}

// A call made through the embedded host and judged against the prediction of
// the reference of `build` (a ScatterOp, a Product, Collocation).
struct Judged {
    Prediction prediction;
    CallResult result;
    std::string difference;  // empty: the call is as predicted
};

// What every host makes of a call the plug-in ends with fewer outputs than
// it asks for (unassigned_outputs.h): a failure, after the plug-in filled the
// slots it gives, and no output handed back. A statement call (no output
// asked for) is never refused.
inline Prediction asTheHostEndsIt(const Inputs& in, Prediction p) {
    const size_t given = p.outputs.size();
    if (p.failure || in.nlhs < 1 || given >= static_cast<size_t>(in.nlhs)) return p;
    p.failure = raised(kUnassignedOutputs, in.nlhs, static_cast<int>(given));
    p.slotsFilled = given;
    p.outputs.clear();
    p.sharing = Sharing::unstated;
    return p;
}

// The reference of `build` as a function of a call's inputs, for tables that
// hold one per plug-in: the plug-in's `predict`, then the host's end of the
// call.
using Predictor = std::function<Prediction(const Inputs&)>;

template <class Build>
Predictor predictorOf(Build build) {
    return [build](const Inputs& in) { return asTheHostEndsIt(in, predict(in, build)); };
}

template <class Build>
Judged callAndJudge(const embedded::Plugin& plugin, int nlhs,
                    const std::vector<const Value*>& inputs, const Build& build) {
    Judged j;
    const Inputs before = inputsOf(nlhs, inputs);
    j.prediction = predictorOf(build)(before);
    j.result = plugin.call(nlhs, inputs);
    j.difference = compare(before, inputs, j.result, j.prediction);
    return j;
}

}  // namespace velmora::reference

#endif
