// What every GoogleTest suite needs to call a plug-in through the embedded
// host: each plug-in loaded once, a call's inputs as the loader takes them,
// and the assertion that a call was accepted.
#ifndef VELMORA_TESTS_PLUGIN_CALLS_H
#define VELMORA_TESTS_PLUGIN_CALLS_H

#include "embedded_host.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace velmora::testing {

// The plug-in at `file` below the plug-in directory ("scatterSum",
// "win32/nearestNodeLookup", ...), loaded on first use and kept for the
// program's lifetime.
inline const embedded::Plugin& plugin(const std::string& file) {
    // Never destroyed: the plug-ins stay loaded until the process ends, as a
    // host keeps them. Unloading them from a static destructor at exit raced
    // the loader's own teardown in a 32-bit Windows process (Wine).
    static auto& loaded = *new std::map<std::string, std::unique_ptr<embedded::Plugin>>;
    auto& p = loaded[file];
    if (!p) p = std::make_unique<embedded::Plugin>(embedded::pluginPath(file));
    return *p;
}

inline std::vector<const embedded::Value*> pointers(const std::vector<embedded::Value>& values) {
    std::vector<const embedded::Value*> out;
    for (const embedded::Value& v : values) out.push_back(&v);
    return out;
}

// The call went through: it raised nothing and broke no host rule. If not,
// says why: the identifier and message raised, and the first host fault.
//   ASSERT_TRUE(accepted(r));
inline ::testing::AssertionResult accepted(const embedded::CallResult& r) {
    if (r.ok()) return ::testing::AssertionSuccess();
    ::testing::AssertionResult refused = ::testing::AssertionFailure();
    if (r.failed)
        refused << "raised " << (r.identifier.empty() ? "(no identifier)" : r.identifier) << " \""
                << r.message << "\"";
    if (!r.hostFaults.empty())
        refused << (r.failed ? "; " : "") << "host fault: " << r.hostFaults.front()
                << (r.hostFaults.size() > 1 ? " (and more)" : "");
    return refused;
}

}  // namespace velmora::testing

#endif
