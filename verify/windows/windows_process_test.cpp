// The lookup builds of a Windows build, loaded into a Windows process: the
// distances of the walk are rounded to double at every step (SSE2, not the
// x87 unit's wider registers, on 32-bit Windows), and the sizes the host
// hands over are as wide as the process's pointers.
#include "plugin_calls.h"
#include "registered_plugins.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using velmora::embedded::Value;
using velmora::testing::accepted;
using velmora::testing::plugin;

// Every registered build of the lookup, default and folders.
std::vector<std::string> lookupFiles() {
    std::vector<std::string> files;
    for (const std::string& file : velmora::testing::registeredPluginFiles())
        if (file.size() >= 17 && file.compare(file.size() - 17, 17, "nearestNodeLookup") == 0)
            files.push_back(file);
    return files;
}

constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct RoundingCase {
    const char* name;
    std::vector<double> grid1;
    double node;
    double position;
    double distance;
};

// Each walk stops where the next distance, rounded to double, is no
// smaller: |1e17 - 1| rounds to 1e17, and |realmax + realmax / 2| to Inf as
// |realmax + realmax| does. Carried in 80-bit registers, neither ties and
// the walk goes on to the last node.
const RoundingCase kRoundingCases[] = {
    {"distances that round equal", {0, 1, 2, 1e17}, 1e17, 1, 1e17},
    {"distances that overflow to Inf", {-kMax, -kMax / 2, 0}, kMax, 1, kInf},
};

TEST(WindowsProcess, LookupDistancesAreRoundedToDoubleAtEveryStep) {
    const std::vector<std::string> files = lookupFiles();
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files)
        for (const RoundingCase& c : kRoundingCases) {
            SCOPED_TRACE(file + ": " + c.name);
            Value g1 = Value::row(c.grid1), g2 = Value::scalar(c.node);
            auto r = plugin(file).call(2, {&g1, &g2});
            ASSERT_TRUE(accepted(r));
            EXPECT_EQ(r.output(0).values(), std::vector<double>{c.position});
            EXPECT_EQ(r.output(1).values(), std::vector<double>{c.distance});
        }
}

// Sizes are the process's own: 32 bits in a 32-bit process, where an array of
// 2^32 - 1 elements is the largest a size can state, and one more element
// than that cannot be stated.
TEST(WindowsProcess, SizesAreAsWideAsPointers) {
    static_assert(sizeof(mwSize) == sizeof(void*), "mwSize is pointer-wide");
    static_assert(sizeof(mwIndex) == sizeof(void*), "mwIndex is pointer-wide");
    const mwSize largest = std::numeric_limits<mwSize>::max();
    EXPECT_EQ(uint64_t{largest}, sizeof(void*) == 4 ? uint64_t{0xFFFFFFFFu} : UINT64_MAX);
    // A 2^32 - 1 by 2 array (or its 64-bit counterpart) does not fit the
    // size type: the host cannot make it.
    Value tooLarge = Value::numeric(mxDOUBLE_CLASS, {largest, 2});
    EXPECT_FALSE(tooLarge);
    // A 2^32 - 1 by 0 array (or its 64-bit counterpart) holds nothing and
    // can be made, its sizes kept as given.
    Value wide = Value::numeric(mxDOUBLE_CLASS, {largest, 0});
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide.dims(), (velmora::embedded::Dims{largest, 0}));
}

}  // namespace
