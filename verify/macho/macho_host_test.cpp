// The embedded host built with VELMORA_MACHO_PLUGINS: a small MEX file for
// macOS (fixtures/host_fixture.cpp), opened by the host's own loader, bound
// to its arrays, its console, its error route and its BLAS, and called as
// the suites call the plug-ins.
#include "embedded_host.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using velmora::embedded::CallResult;
using velmora::embedded::Plugin;
using velmora::embedded::Value;

namespace {

std::string fixture(const std::string& name) {
    return std::string(VELMORA_MACHO_FIXTURE_DIR) + "/" + name + "." + VELMORA_MACHO_PROCESSOR;
}

}  // namespace

TEST(MachoPlugin, CallsTheHostAndItsBlas) {
    Plugin plugin(fixture("host_fixture"));
    ASSERT_TRUE(plugin.hasApiVersion());
    EXPECT_EQ(plugin.apiVersion(), std::make_pair(0x2017bu, 0x10000000u));
    // 2 x 3 times 3 x 2, in column-major order.
    const Value a = Value::doubles({2, 3}, {1, 4, 2, 5, 3, 6});
    const Value b = Value::doubles({3, 2}, {7, 9, 11, 8, 10, 12});
    const CallResult result = plugin.call(1, {&a, &b});
    ASSERT_TRUE(result.ok()) << result.identifier << ": " << result.message;
    ASSERT_EQ(result.outputs.size(), 1u);
    EXPECT_EQ(result.output(0).dims(), (velmora::embedded::Dims{2, 2}));
    std::vector<double> expected;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            double sum = 0;
            for (int l = 0; l < 3; ++l)
                sum += a.values()[i + 2 * l] * b.values()[l + 3 * j];
            expected.push_back(2 * sum);
        }
    EXPECT_EQ(result.output(0).values(), expected);
    EXPECT_EQ(result.printed, "hostFixture: 2 x 3 times 3 x 2, alpha 2.0\n");
}

// The error call ends the call through the bundle's frames; the host, and
// the plug-in, take the next call as usual.
TEST(MachoPlugin, RaisedErrorsReachTheCaller) {
    Plugin plugin(fixture("host_fixture"));
    const Value a = Value::doubles({2, 3});
    for (int round = 0; round < 2; ++round) {
        const CallResult failed = plugin.call(1, {&a});
        EXPECT_TRUE(failed.failed);
        EXPECT_TRUE(failed.hostFaults.empty());
        EXPECT_EQ(failed.identifier, "hostFixture:inputs");
        EXPECT_EQ(failed.message, "two double matrices that multiply, not 1 inputs");
        const CallResult mismatched = plugin.call(1, {&a, &a});
        EXPECT_EQ(mismatched.identifier, "hostFixture:inputs");
        EXPECT_EQ(mismatched.message, "two double matrices that multiply, not 2 inputs");
    }
    const Value b = Value::doubles({3, 1}, {1, 1, 1});
    EXPECT_TRUE(plugin.call(1, {&a, &b}).ok());
}

// An import the host does not have fails the open, by name.
TEST(MachoPlugin, UnknownImportsAreNamed) {
    try {
        Plugin plugin(fixture("unknown_host"));
        ADD_FAILURE() << "opened";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("cannot load plug-in"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("_mxNotInTheHost"), std::string::npos) << e.what();
    }
}
