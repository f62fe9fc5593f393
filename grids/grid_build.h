// The build of nearestNodeLookup this plug-in is: a compile definition picks
// one of the builds of grid_builds.h, whose traits struct (the width of the
// counts and cursor, the ascent test) becomes Build, and whose raise style
// (failure.h's) is set here for the whole build.
//
// The style is read where the raise path is defined, so this header comes
// before anything that brings failure.h in.
#ifndef VELMORA_GRID_BUILD_H
#define VELMORA_GRID_BUILD_H

#include "grid_builds.h"

#if defined(VELMORA_GRID_BUILD_WIN64) + defined(VELMORA_GRID_BUILD_WIN32) + \
        defined(VELMORA_GRID_BUILD_MACOS) != 1
#error "define exactly one of VELMORA_GRID_BUILD_WIN64, _WIN32, _MACOS"
#endif

#if defined(VELMORA_FAILURE_H)
#error "include grid_build.h before failure.h: it sets how this build raises"
#endif
#if (defined(VELMORA_GRID_BUILD_WIN64) && VELMORA_GRID_WIN64_MESSAGE_ALONE) || \
    (defined(VELMORA_GRID_BUILD_WIN32) && VELMORA_GRID_WIN32_MESSAGE_ALONE) ||  \
    (defined(VELMORA_GRID_BUILD_MACOS) && VELMORA_GRID_MACOS_MESSAGE_ALONE)
#define VELMORA_RAISE_MESSAGE_ALONE
#endif

namespace velmora::grids {

#if defined(VELMORA_GRID_BUILD_WIN64)
using Build = Win64Build;
#elif defined(VELMORA_GRID_BUILD_WIN32)
using Build = Win32Build;
#else
using Build = MacosBuild;
#endif

}  // namespace velmora::grids

#endif
