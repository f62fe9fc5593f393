// What a call must give, computed in plain code over copies of the inputs'
// bytes: the failure it must raise (identifier and message), or the values
// its outputs must hold. Each plug-in's checks run here in the order the
// plug-in makes them, and its arithmetic in its fixed order of operations.
#ifndef VELMORA_FUZZ_REFERENCE_H
#define VELMORA_FUZZ_REFERENCE_H

#include "double_compare.h"
#include "embedded_host.h"
#include "failure.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace velmora::fuzz {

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

struct Raised {
    std::string identifier;
    std::string message;
};

// A catalogue message that names input `input`, filled in as the plug-ins
// fill it in.
inline std::string formatted(const char* message, int input) {
    return messageOf(Failure{"", message}, input);
}

using velmora::testing::sameBytesAsDoubles;
using velmora::testing::sameDouble;

}  // namespace velmora::fuzz

#endif
