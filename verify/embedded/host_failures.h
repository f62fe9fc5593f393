// What the embedded host refuses itself while a plug-in runs, raised through
// velmora::raise as every plug-in raises its own failures. (A call that
// leaves a requested output empty is refused as every host refuses it:
// unassigned_outputs.h.)
#ifndef VELMORA_EMBEDDED_HOST_FAILURES_H
#define VELMORA_EMBEDDED_HOST_FAILURES_H

#include "failure.h"

namespace velmora::embedded {

// No copy of a shared data block could be made to unshare an array.
inline constexpr Failure kOutOfMemory{"host:outOfMemory", "Out of memory."};
// mxFree of a block that is not working memory the host handed out.
inline constexpr Failure kBadFree{"host:badFree", "mxFree of memory the host did not hand out."};

}  // namespace velmora::embedded

#endif
