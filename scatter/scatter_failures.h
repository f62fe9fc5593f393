// The failures of the index-list plug-ins, every one raised with the
// family's identifier, and the failure a kernel's outcome names. A message
// holding "%d" names an input, by its number.
#ifndef VELMORA_SCATTER_FAILURES_H
#define VELMORA_SCATTER_FAILURES_H

#include "failure.h"
#include "scatter_kernels.h"

namespace velmora::scatter {

inline constexpr const char* kIdentifier = "velmora:SparsitySorting";

inline constexpr Failure kArgumentCount{
    kIdentifier, "Internal Error. Function was called with incorrect number of arguments."};
inline constexpr Failure kCountMismatch{
    kIdentifier,
    "Internal Error. Left and Right Side assigment must be the same number of elements."};
inline constexpr Failure kOutOfBounds{kIdentifier, "Internal Error. Assignment is out of bounds."};
inline constexpr Failure kOutOfMemory{kIdentifier,
                                      "Internal Error. The result array cannot be created."};
// Input by input, at the data tests: storage that is not element data (cell,
// struct, function handle, object), fewer bytes than the input is read as,
// data the host could not produce.
inline constexpr Failure kNotElementData{
    kIdentifier, "Internal Error. Input %d is not a numeric, char or logical array."};
inline constexpr Failure kShortValues{
    kIdentifier, "Internal Error. Input %d holds too few bytes to be read as real double values."};
inline constexpr Failure kShortList{
    kIdentifier, "Internal Error. Input %d holds too few bytes to be read as uint32 positions."};
inline constexpr Failure kUnavailable{
    kIdentifier, "Internal Error. Input %d could not be expanded into memory by the host."};

// The failure a kernel's outcome names, or null: a position out of bounds.
inline constexpr const Failure* failureOf(const Outcome& outcome) {
    return outcome.failed ? &kOutOfBounds : nullptr;
}

}  // namespace velmora::scatter

#endif
