// What the Octave binding refuses itself, besides a call that leaves a
// requested output empty (unassigned_outputs.h): raised through
// velmora::raise, as every plug-in raises its own.
//
// Plain constants: the binding includes this beside Octave's headers.
#ifndef VELMORA_BINDING_FAILURES_H
#define VELMORA_BINDING_FAILURES_H

#include "failure.h"

namespace velmora::octave_binding {

inline constexpr const char* kInternalError = "velmora:InternalError";

// Input 1 of an in-place plug-in could not be duplicated: the call ends
// before the caller's data is touched.
inline constexpr Failure kUnshareFailed{
    kInternalError, "Input 1 cannot be copied to be updated in place: out of memory."};

// Names the routine, then the argument that does not fit.
inline constexpr Failure kBlasNarrowing{
    kInternalError,
    "%s: argument %lld does not fit the 32-bit integers of Octave's BLAS (block dimensions "
    "above 2147483647 are not supported in Octave)"};

}  // namespace velmora::octave_binding

#endif
