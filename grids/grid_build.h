// The three builds of nearestNodeLookup come from one source; a compile
// definition picks the build, and this traits struct says what differs:
// the width of the counts and cursor, how errors are raised, and whether both
// grids are tested for strict ascent.
//
//   VELMORA_GRID_BUILD_WIN64   64-bit counts, identifier and message, no ascent test
//   VELMORA_GRID_BUILD_WIN32   32-bit counts, message alone, ascent test
//   VELMORA_GRID_BUILD_MACOS   64-bit counts, message alone, ascent test
#ifndef VELMORA_GRID_BUILD_H
#define VELMORA_GRID_BUILD_H

#include "failure.h"

#include <cstdint>

namespace velmora::grids {

template <typename CountType, RaiseStyle errorStyle, bool ascentTest>
struct GridBuildTraits {
    // Row, column and node counts and the match cursor.
    using Count = CountType;
    static constexpr RaiseStyle errors = errorStyle;
    static constexpr bool testsAscent = ascentTest;
};

using Win64Build = GridBuildTraits<uint64_t, RaiseStyle::identifierAndMessage, false>;
// Counts stay 32-bit even under a 64-bit host, as on 32-bit Windows.
using Win32Build = GridBuildTraits<uint32_t, RaiseStyle::messageAlone, true>;
using MacosBuild = GridBuildTraits<uint64_t, RaiseStyle::messageAlone, true>;

#if defined(VELMORA_GRID_BUILD_WIN64) + defined(VELMORA_GRID_BUILD_WIN32) + \
        defined(VELMORA_GRID_BUILD_MACOS) != 1
#error "define exactly one of VELMORA_GRID_BUILD_WIN64, _WIN32, _MACOS"
#elif defined(VELMORA_GRID_BUILD_WIN64)
using Build = Win64Build;
#elif defined(VELMORA_GRID_BUILD_WIN32)
using Build = Win32Build;
#else
using Build = MacosBuild;
#endif

}  // namespace velmora::grids

#endif
