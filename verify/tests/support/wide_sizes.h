// Cases whose sizes reach 2^32: they need a 64-bit mwSize, and skip
// themselves in a build whose size type is narrower (a 32-bit process).
#ifndef VELMORA_TESTS_WIDE_SIZES_H
#define VELMORA_TESTS_WIDE_SIZES_H

#include "mex_host.h"

#include <gtest/gtest.h>

// Skips the running test unless mwSize holds sizes of 2^32 and more.
#define VELMORA_SKIP_UNLESS_WIDE_SIZES()                                        \
    do {                                                                        \
        if (sizeof(mwSize) < 8)                                                 \
            GTEST_SKIP() << "sizes of 2^32 and more need a 64-bit mwSize";      \
    } while (false)

#endif
