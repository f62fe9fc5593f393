// How nearestNodeLookup raises the failures of its catalogue: through
// velmora::raise in the build's own style (with an identifier, or the message
// alone).
#ifndef VELMORA_GRID_FAILURES_H
#define VELMORA_GRID_FAILURES_H

#include "failure.h"
#include "grid_build.h"
#include "grid_messages.h"

namespace velmora::grids {

[[noreturn]] inline void fail(const Failure& failure) { velmora::raise<Build::errors>(failure); }

}  // namespace velmora::grids

#endif
