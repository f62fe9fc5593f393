// The builds of nearestNodeLookup and what differs between them: the
// width of the counts and cursor and whether both grids are tested for
// strict ascent (the traits struct), and how errors are raised (the raise
// style). This header selects none of them: grid_build.h picks the one a
// plug-in is compiled as, by its definition; code that handles every build
// (the references, the tests) finds a build's traits here by its definition.
//
//   VELMORA_GRID_BUILD_WIN64   64-bit counts, identifier and message, no ascent test
//   VELMORA_GRID_BUILD_WIN32   32-bit counts, message alone, ascent test
//   VELMORA_GRID_BUILD_MACOS   64-bit counts, message alone, ascent test
//
// The help texts take each build's traits from kGridBuilds below, through a
// program that compiles this header (help/help_facts.cpp.in).
#ifndef VELMORA_GRID_BUILDS_H
#define VELMORA_GRID_BUILDS_H

#include <cstdint>
#include <limits>

// How each build raises: 1, the message alone; 0, identifier and message.
#define VELMORA_GRID_WIN64_MESSAGE_ALONE 0
#define VELMORA_GRID_WIN32_MESSAGE_ALONE 1
#define VELMORA_GRID_MACOS_MESSAGE_ALONE 1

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

// A build's traits as values, with the definition that selects it.
struct GridBuildFacts {
    const char* definition;  // VELMORA_GRID_BUILD_<X>
    uint64_t countMax;       // largest row or column count
    bool testsAscent;
    bool messageAlone;       // raises the message alone, without identifier
};

template <typename Traits>
constexpr GridBuildFacts gridBuildFacts(const char* definition, bool messageAlone) {
    return {definition, std::numeric_limits<typename Traits::Count>::max(), Traits::testsAscent,
            messageAlone};
}

// Every build, by its definition.
inline constexpr GridBuildFacts kGridBuilds[] = {
    gridBuildFacts<Win64Build>("VELMORA_GRID_BUILD_WIN64", VELMORA_GRID_WIN64_MESSAGE_ALONE),
    gridBuildFacts<Win32Build>("VELMORA_GRID_BUILD_WIN32", VELMORA_GRID_WIN32_MESSAGE_ALONE),
    gridBuildFacts<MacosBuild>("VELMORA_GRID_BUILD_MACOS", VELMORA_GRID_MACOS_MESSAGE_ALONE),
};

}  // namespace velmora::grids

#endif
