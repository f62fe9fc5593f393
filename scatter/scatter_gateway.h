// What the six index-list gateways share: the checks in their order and the
// views that bind host arrays to kernel arguments.
#ifndef VELMORA_SCATTER_GATEWAY_H
#define VELMORA_SCATTER_GATEWAY_H

#include "array_bytes.h"
#include "mex_host.h"
#include "scatter_kernels.h"
#include "scatter_messages.h"

#include <cstdint>
#include <initializer_list>

namespace velmora::scatter {

inline void requireArgumentCount(int nrhs, int expected) {
    if (nrhs != expected) raise(kWrongArgumentCount);
}

// Element count of a list or weight array: rows times columns, 64-bit.
inline uint64_t elementCount(const mxArray* a) {
    return static_cast<uint64_t>(mxGetM(a)) * static_cast<uint64_t>(mxGetN(a));
}

// The pair count is input 2's element count; `others` (1-based input numbers)
// must match it, compared in the order given.
inline uint64_t requireSameCounts(const mxArray* prhs[], std::initializer_list<int> others) {
    const uint64_t n = elementCount(prhs[1]);
    for (int input : others)
        if (elementCount(prhs[input - 1]) != n) raise(kCountMismatch);
    return n;
}

// Bound of a value array: rows times columns, each reduced to 32 bits and
// multiplied modulo 2^32. For arrays of fewer than 2^32 elements it is the
// element count; it never exceeds the element count.
inline uint32_t bound(const mxArray* a) {
    return static_cast<uint32_t>(mxGetM(a)) * static_cast<uint32_t>(mxGetN(a));
}

// Inputs of any numeric, char or logical class are read without looking at
// the class further: lists as 4-byte, values as 8-byte elements. Input by
// input: other classes are refused, then whatever holds fewer bytes than that
// reading, then data the host could not produce.
inline void requireInputData(const mxArray* prhs[], int input, uint64_t count, size_t width,
                             const Failure& tooFewBytes) {
    requireData(prhs[input - 1], count, width, {kNotElementData, tooFewBytes, kUnavailable},
                input);
}

inline void requireValueData(const mxArray* prhs[], std::initializer_list<int> inputs) {
    for (int input : inputs)
        requireInputData(prhs, input, bound(prhs[input - 1]), sizeof(double), kShortValues);
}

inline void requireListData(const mxArray* prhs[], std::initializer_list<int> inputs) {
    for (int input : inputs)
        requireInputData(prhs, input, elementCount(prhs[input - 1]), sizeof(uint32_t), kShortList);
}

// Weights are read one per pair.
inline void requireWeightData(const mxArray* prhs[], int input, uint64_t pairs) {
    requireInputData(prhs, input, pairs, sizeof(double), kShortValues);
}

// The value array `values` read through the list `list`.
inline Lookup lookup(const mxArray* values, const mxArray* list) {
    return {static_cast<const uint32_t*>(mxGetData(list)), mxGetPr(values), bound(values)};
}

// Input 1 made the call's own: unshared, so writing it changes no other array.
// Its data must be taken only after this. prhs[0] is read again afterwards: a
// host may stand a private copy in for input 1 there.
inline mxArray* unshareTarget(const mxArray* prhs[]) {
    mxUnshareArray(const_cast<mxArray*>(prhs[0]), 1);
    return const_cast<mxArray*>(prhs[0]);
}

// Slot 1 of a successful in-place call: a new array on input 1's data.
inline void returnTarget(mxArray* plhs[], const mxArray* target) {
    mxArray* result = mxCreateSharedDataCopy(target);
    if (!result) raise(kCannotCreate);
    plhs[0] = result;
}

inline void raiseIfFailed(const Outcome& outcome) {
    if (const Failure* failure = failureOf(outcome)) raise(*failure);
}

}  // namespace velmora::scatter

#endif
