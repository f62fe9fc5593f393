// What an array holds and whether its data can be had: what a plug-in checks,
// input by input, before it reads an array's data with an element width of
// its own choosing.
#ifndef VELMORA_ARRAY_BYTES_H
#define VELMORA_ARRAY_BYTES_H

#include "failure.h"
#include "mex_host.h"
#include "portable.h"

namespace velmora {

// Numeric, char and logical arrays hold their elements as data. A cell's or
// struct's data is a table of addresses, and a host may refuse outright to
// hand out the data of a function handle or an object: no such array's data
// is ever asked for.
inline bool holdsElementData(const mxArray* array) {
    return mxIsNumeric(array) || mxIsChar(array) || mxIsLogical(array);
}

// Bytes of real data behind mxGetData / mxGetPr, from the sizes alone:
// element size times the stored elements (the nonzero capacity of a sparse
// array). The data itself is not asked for.
inline size_t heldBytes(const mxArray* array) {
    size_t stored = mxIsSparse(array) ? mxGetNzmax(array) : mxGetNumberOfElements(array);
    size_t bytes = 0;
    if (multiplyOverflows(stored, mxGetElementSize(array), &bytes)) return SIZE_MAX;
    return bytes;
}

// True when the array's data can be read as `count` elements of `width` bytes.
inline bool holds(const mxArray* array, size_t count, size_t width) {
    size_t needed = 0;
    if (multiplyOverflows(count, width, &needed)) return false;
    return heldBytes(array) >= needed;
}

// A non-empty array whose data the host could not produce (an input it cannot
// expand into memory): its data pointer is null.
inline bool dataUnavailable(const mxArray* array) {
    return mxGetNumberOfElements(array) != 0 && mxGetData(array) == nullptr;
}

// The failure of each data test of one input.
struct DataFailures {
    const Failure& notElementData;
    const Failure& tooFewBytes;
    const Failure& unavailable;
};

// The data tests of one input in their order: its class, its size (`count`
// elements of `width` bytes), then its data (asked for only once the first
// two pass). The first that fails is raised, its message naming `values` (the
// input's number, where the message names it).
template <typename... Values>
void requireData(const mxArray* array, size_t count, size_t width, const DataFailures& failures,
                 Values... values) {
    if (!holdsElementData(array)) raise(failures.notElementData, values...);
    if (!holds(array, count, width)) raise(failures.tooFewBytes, values...);
    if (dataUnavailable(array)) raise(failures.unavailable, values...);
}

}  // namespace velmora

#endif
