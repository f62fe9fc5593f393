// The failures of collocationResidual, and the failure a size check's fault
// names. The data failures come one per input, indexed from 0: each message
// names its input by number and role.
#ifndef VELMORA_COLLOCATION_FAILURES_H
#define VELMORA_COLLOCATION_FAILURES_H

#include "failure.h"
#include "trapezoidal_defects.h"

namespace velmora::collocation {

using velmora::Failure;

inline constexpr const char* kSparsitySorting = "velmora:SparsitySorting";
inline constexpr const char* kDiscretization = "velmora:Discretization";
inline constexpr const char* kInternalError = "velmora:InternalError";

// The argument-count refusal carries the index-list family's identifier and
// text, not this plug-in's own: callers that tell failures apart by
// identifier expect it so, and it is kept on purpose.
inline constexpr Failure kArgumentCount{
    kSparsitySorting, "Internal Error. Function was called with incorrect number of arguments."};
inline constexpr Failure kDerivativeRows{
    kDiscretization, "Internal Error. number of states and number of states dot does not match."};
inline constexpr Failure kDerivativeColumns{
    kDiscretization,
    "Internal Error. Number of time steps of states and states dot does not match."};
inline constexpr Failure kStepCount{
    kDiscretization,
    "Internal Error. Number of time steps of states and number of step sizes does not match."};

// An input whose data hold fewer doubles than its rows x columns (single or
// integer classes narrower than 8 bytes, logical, char, sparse storage with
// fewer stored values than elements): refused before anything is read.
inline constexpr Failure kShortData[3] = {
    {kDiscretization,
     "Internal Error. Input 1 (states) must hold one double per element; "
     "its data hold fewer (not a full double array)."},
    {kDiscretization,
     "Internal Error. Input 2 (states dot) must hold one double per element; "
     "its data hold fewer (not a full double array)."},
    {kDiscretization,
     "Internal Error. Input 3 (step sizes) must hold one double per element; "
     "its data hold fewer (not a full double array)."},
};

// An input whose storage is not element data (cell, struct, function handle,
// object). 8-byte integer classes are element data and pass the size test:
// their bits are read as doubles.
inline constexpr Failure kNotElementData[3] = {
    {kDiscretization, "Internal Error. Input 1 (states) is not a numeric, char or logical array."},
    {kDiscretization,
     "Internal Error. Input 2 (states dot) is not a numeric, char or logical array."},
    {kDiscretization,
     "Internal Error. Input 3 (step sizes) is not a numeric, char or logical array."},
};

// A non-empty input whose data the host could not produce.
inline constexpr Failure kUnavailable[3] = {
    {kDiscretization,
     "Internal Error. Input 1 (states) could not be expanded into memory by the host."},
    {kDiscretization,
     "Internal Error. Input 2 (states dot) could not be expanded into memory by the host."},
    {kDiscretization,
     "Internal Error. Input 3 (step sizes) could not be expanded into memory by the host."},
};

// The host could not make an output array: one failure per output, indexed
// from 0.
inline constexpr Failure kOutOfMemory[2] = {
    {kInternalError, "Internal Error. Output 1 (defects) could not be created: out of memory."},
    {kInternalError,
     "Internal Error. Output 2 (derivative sums) could not be created: out of memory."},
};

// The failure a size check's fault names, or null.
inline constexpr const Failure* failureOf(SizeFault fault) {
    switch (fault) {
        case SizeFault::derivativeRows: return &kDerivativeRows;
        case SizeFault::derivativeColumns: return &kDerivativeColumns;
        case SizeFault::stepCount: return &kStepCount;
        case SizeFault::none: break;
    }
    return nullptr;
}

}  // namespace velmora::collocation

#endif
