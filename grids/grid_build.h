// The three builds of nearestNodeLookup come from one source; a compile
// definition picks the build, and this header says what differs: the width
// of the counts and cursor (the traits struct), whether both grids are tested
// for strict ascent (the traits struct), and how errors are raised (the
// raise style of failure.h, set here for the whole build).
//
//   VELMORA_GRID_BUILD_WIN64   64-bit counts, identifier and message, no ascent test
//   VELMORA_GRID_BUILD_WIN32   32-bit counts, message alone, ascent test
//   VELMORA_GRID_BUILD_MACOS   64-bit counts, message alone, ascent test
//
// The style is read where the raise path is defined, so this header comes
// before anything that brings failure.h in.
#ifndef VELMORA_GRID_BUILD_H
#define VELMORA_GRID_BUILD_H

#include <cstdint>

#if defined(VELMORA_GRID_BUILD_WIN64) + defined(VELMORA_GRID_BUILD_WIN32) + \
        defined(VELMORA_GRID_BUILD_MACOS) != 1
#error "define exactly one of VELMORA_GRID_BUILD_WIN64, _WIN32, _MACOS"
#endif

// How each build raises: 1, the message alone; 0, identifier and message.
#define VELMORA_GRID_WIN64_MESSAGE_ALONE 0
#define VELMORA_GRID_WIN32_MESSAGE_ALONE 1
#define VELMORA_GRID_MACOS_MESSAGE_ALONE 1

#if defined(VELMORA_FAILURE_H)
#error "include grid_build.h before failure.h: it sets how this build raises"
#endif
#if (defined(VELMORA_GRID_BUILD_WIN64) && VELMORA_GRID_WIN64_MESSAGE_ALONE) || \
    (defined(VELMORA_GRID_BUILD_WIN32) && VELMORA_GRID_WIN32_MESSAGE_ALONE) ||  \
    (defined(VELMORA_GRID_BUILD_MACOS) && VELMORA_GRID_MACOS_MESSAGE_ALONE)
#define VELMORA_RAISE_MESSAGE_ALONE
#endif

namespace velmora::grids {

template <typename CountType, bool ascentTest>
struct GridBuildTraits {
    // Row, column and node counts and the match cursor.
    using Count = CountType;
    static constexpr bool testsAscent = ascentTest;
};

using Win64Build = GridBuildTraits<uint64_t, false>;
// Counts stay 32-bit even under a 64-bit host, as on 32-bit Windows.
using Win32Build = GridBuildTraits<uint32_t, true>;
using MacosBuild = GridBuildTraits<uint64_t, true>;

#if defined(VELMORA_GRID_BUILD_WIN64)
using Build = Win64Build;
#elif defined(VELMORA_GRID_BUILD_WIN32)
using Build = Win32Build;
#else
using Build = MacosBuild;
#endif

}  // namespace velmora::grids

#endif
