// The failures of nearestNodeLookup, the same in every build; each build
// raises them in its own style (grid_build.h). A message holding "%d" names
// an input, by its number.
#ifndef VELMORA_GRID_FAILURES_H
#define VELMORA_GRID_FAILURES_H

#include "failure.h"

namespace velmora::grids {

// The identifier is raised only by the build that raises with one.
using velmora::Failure;

inline constexpr const char* kInvalidInput = "velmora:InvalidInput";
inline constexpr const char* kInternalError = "velmora:InternalError";

inline constexpr Failure kArgumentCount{kInvalidInput, "nearestNode needs two input arguments."};
inline constexpr Failure kOutputCount{kInvalidInput, "Too many output arguments."};
inline constexpr Failure kNotDouble{kInvalidInput, "Input argument %d must be of type double."};
inline constexpr Failure kNotVector{kInvalidInput, "Input %d must be a vector."};
// 32-bit build only: a size beyond its counts is refused, never truncated.
inline constexpr Failure kTooLarge{kInvalidInput,
                                   "Input %d has more nodes than this 32-bit build can count."};
// Sparse storage does not hold one value per node.
inline constexpr Failure kSparse{kInvalidInput, "Input %d must be a full array, not sparse."};
inline constexpr Failure kNotAscending{kInvalidInput, "Input %d must be strictly ascending."};
inline constexpr Failure kEmptyGrid1{
    kInvalidInput, "Input 1 must hold at least one node when input 2 is not empty."};
// A non-empty grid whose data the host could not produce: raised as the
// build raises its out-of-memory errors.
inline constexpr Failure kUnavailable{kInternalError,
                                      "Input %d could not be expanded into memory by the host."};
// The host could not make an output array: one failure per output, indexed
// from 0.
inline constexpr Failure kOutOfMemory[2] = {
    {kInternalError, "Output 1 (positions) could not be created: out of memory."},
    {kInternalError, "Output 2 (distances) could not be created: out of memory."},
};

}  // namespace velmora::grids

#endif
