// The failures of nearestNodeLookup, the same in every build; each build
// raises them in its own style (grid_failures.h).
#ifndef VELMORA_GRID_MESSAGES_H
#define VELMORA_GRID_MESSAGES_H

#include "failure.h"

namespace velmora::grids {

// The identifier is raised only by the build that raises with one.
using velmora::Failure;

inline constexpr const char* kInvalidInput = "velmora:InvalidInput";
inline constexpr const char* kInternalError = "velmora:InternalError";

inline constexpr Failure kInputCount{kInvalidInput, "nearestNode needs two input arguments."};
inline constexpr Failure kOutputCount{kInvalidInput, "Too many output arguments."};
inline constexpr Failure kNotDouble[2] = {
    {kInvalidInput, "Input argument 1 must be of type double."},
    {kInvalidInput, "Input argument 2 must be of type double."}};
inline constexpr Failure kNotVector[2] = {{kInvalidInput, "Input 1 must be a vector."},
                                          {kInvalidInput, "Input 2 must be a vector."}};
// 32-bit build only: a size beyond its counts is refused, never truncated.
inline constexpr Failure kTooLarge[2] = {
    {kInvalidInput, "Input 1 has more nodes than this 32-bit build can count."},
    {kInvalidInput, "Input 2 has more nodes than this 32-bit build can count."}};
// Sparse storage does not hold one value per node.
inline constexpr Failure kSparse[2] = {
    {kInvalidInput, "Input 1 must be a full array, not sparse."},
    {kInvalidInput, "Input 2 must be a full array, not sparse."}};
inline constexpr Failure kNotAscending[2] = {
    {kInvalidInput, "Input 1 must be strictly ascending."},
    {kInvalidInput, "Input 2 must be strictly ascending."}};
inline constexpr Failure kEmptyGrid1{
    kInvalidInput, "Input 1 must hold at least one node when input 2 is not empty."};
// A non-empty grid whose data the host could not produce: raised as the
// build raises its out-of-memory errors.
inline constexpr Failure kUnavailable[2] = {
    {kInternalError, "Input 1 could not be expanded into memory by the host."},
    {kInternalError, "Input 2 could not be expanded into memory by the host."}};
inline constexpr Failure kOutputNotCreated[2] = {
    {kInternalError, "Output 1 (positions) could not be created: out of memory."},
    {kInternalError, "Output 2 (distances) could not be created: out of memory."}};

}  // namespace velmora::grids

#endif
