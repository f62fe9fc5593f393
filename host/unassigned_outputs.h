// A call that asks for more outputs than the plug-in gave fails, as MATLAB
// refuses it: every host checks the slots after the gateway returns and,
// when one of the requested slots is empty, raises this error and hands back
// no output at all, so no variable of the caller changes. A statement call
// (no output requested) is never refused.
//
// Plain constants: the Octave binding includes this beside Octave's headers.
#ifndef VELMORA_UNASSIGNED_OUTPUTS_H
#define VELMORA_UNASSIGNED_OUTPUTS_H

#include "failure.h"

namespace velmora {

// Names the outputs requested, then the outputs given.
inline constexpr Failure kUnassignedOutputs{
    "velmora:UnassignedOutputs", "called for %d outputs, but gives %d; no output was assigned"};

// The outputs a call gave: its filled slots before the first empty one, up to
// the `requested` the caller asked for.
template <typename Slot>
int outputsGiven(Slot* const* slots, int requested) {
    int given = 0;
    while (given < requested && slots[given] != nullptr) ++given;
    return given;
}

}  // namespace velmora

#endif
