// What the index-list gateways share: the checks in their order and the
// views that bind host arrays to kernel arguments, both as each member's
// entry in scatter_members.h states them.
#ifndef VELMORA_SCATTER_GATEWAY_H
#define VELMORA_SCATTER_GATEWAY_H

#include "array_bytes.h"
#include "mex_host.h"
#include "scatter_failures.h"
#include "scatter_kernels.h"
#include "scatter_members.h"

#include <array>
#include <cstdint>

namespace velmora::scatter {

// Element count of a list or weight array: rows times columns, 64-bit.
inline uint64_t elementCount(const mxArray* a) {
    return static_cast<uint64_t>(mxGetM(a)) * static_cast<uint64_t>(mxGetN(a));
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

inline void requireValueData(const mxArray* prhs[], const InputNumbers& inputs) {
    for (int input : inputs)
        requireInputData(prhs, input, bound(prhs[input - 1]), sizeof(double), kShortValues);
}

inline void requireListData(const mxArray* prhs[], const InputNumbers& inputs) {
    for (int input : inputs)
        requireInputData(prhs, input, elementCount(prhs[input - 1]), sizeof(uint32_t), kShortList);
}

// Weights are read one per pair.
inline void requireWeightData(const mxArray* prhs[], int input, uint64_t pairs) {
    requireInputData(prhs, input, pairs, sizeof(double), kShortValues);
}

// The checks of `member`, in their order: the input count; the element
// counts of `member.counted` against input 2's, which is the pair count
// returned; then the data tests: the value arrays, the lists, the weights.
inline uint64_t requireInputs(const Member& member, int nrhs, const mxArray* prhs[]) {
    if (nrhs != member.inputs) raise(kArgumentCount);
    const uint64_t n = elementCount(prhs[1]);
    for (int input : member.counted)
        if (elementCount(prhs[input - 1]) != n) raise(kCountMismatch);
    requireValueData(prhs, member.values);
    requireListData(prhs, member.lists);
    if (member.weights) requireWeightData(prhs, member.weights, n);
    return n;
}

// The value array `values` read through the list `list`.
inline Lookup lookup(const mxArray* values, const mxArray* list) {
    return {static_cast<const uint32_t*>(mxGetData(list)), mxGetPr(values), bound(values)};
}

// Every lookup of `member`, in its order; lookup 0 reads `target`, the
// array the updates write, through its list. Unused entries stay empty.
inline std::array<Lookup, 3> lookupsOf(const Member& member, const mxArray* target,
                                       const mxArray* prhs[]) {
    std::array<Lookup, 3> at{};
    at[0] = lookup(target, prhs[member.lists[0] - 1]);
    for (size_t l = 1; l < member.values.size; ++l)
        at[l] = lookup(prhs[member.values[l] - 1], prhs[member.lists[l] - 1]);
    return at;
}

// The weights of `member`, one per pair.
inline const double* weightsOf(const Member& member, const mxArray* prhs[]) {
    return mxGetPr(prhs[member.weights - 1]);
}

// The array `member` writes, taken after the checks. In place: input 1 made
// the call's own, unshared, so writing it changes no other array; its data
// must be taken only after this, and prhs[0] is read again afterwards, as a
// host may stand a private copy in for input 1 there. Into a copy: a
// duplicate of input 1, put into slot 1 at once, so a failure at pair k
// leaves it there with pairs 1 .. k-1 applied.
inline mxArray* targetOf(const Member& member, mxArray* plhs[], const mxArray* prhs[]) {
    if (member.inPlace) {
        mxUnshareArray(const_cast<mxArray*>(prhs[0]), 1);
        return const_cast<mxArray*>(prhs[0]);
    }
    mxArray* copy = mxDuplicateArray(prhs[0]);
    if (!copy) raise(kOutOfMemory);
    plhs[0] = copy;
    return copy;
}

// Slot 1 of a successful call. In place: a new array on input 1's data; a
// copy already stands there.
inline void returnTarget(const Member& member, mxArray* plhs[], const mxArray* target) {
    if (!member.inPlace) return;
    mxArray* result = mxCreateSharedDataCopy(target);
    if (!result) raise(kOutOfMemory);
    plhs[0] = result;
}

inline void raiseIfFailed(const Outcome& outcome) {
    if (const Failure* failure = failureOf(outcome)) raise(*failure);
}

}  // namespace velmora::scatter

#endif
