// How much data an array really holds, whatever its class or storage: what a
// plug-in checks before it reads an array's data with an element width of its
// own choosing.
#ifndef VELMORA_ARRAY_BYTES_H
#define VELMORA_ARRAY_BYTES_H

#include "mex_host.h"

namespace velmora {

// Bytes of real data behind mxGetData / mxGetPr: element size times the
// stored elements (the nonzero capacity of a sparse array).
inline size_t heldBytes(const mxArray* array) {
    if (mxGetData(array) == nullptr) return 0;
    size_t stored = mxIsSparse(array) ? mxGetNzmax(array) : mxGetNumberOfElements(array);
    size_t bytes = 0;
    if (__builtin_mul_overflow(stored, mxGetElementSize(array), &bytes)) return SIZE_MAX;
    return bytes;
}

// True when the array's data can be read as `count` elements of `width` bytes.
inline bool holds(const mxArray* array, size_t count, size_t width) {
    size_t needed = 0;
    if (__builtin_mul_overflow(count, width, &needed)) return false;
    return heldBytes(array) >= needed;
}

}  // namespace velmora

#endif
