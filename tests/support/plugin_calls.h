// What every GoogleTest suite needs to call a plug-in through the embedded
// host: each plug-in loaded once, and a call's inputs as the loader takes
// them.
#ifndef VELMORA_TESTS_PLUGIN_CALLS_H
#define VELMORA_TESTS_PLUGIN_CALLS_H

#include "embedded_host.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace velmora::testing {

// The plug-in at `file` below the plug-in directory ("scatterSum",
// "win32/nearestNodeLookup", ...), loaded on first use and kept for the
// program's lifetime.
inline const embedded::Plugin& plugin(const std::string& file) {
    static std::map<std::string, std::unique_ptr<embedded::Plugin>> loaded;
    auto& p = loaded[file];
    if (!p) p = std::make_unique<embedded::Plugin>(embedded::pluginPath(file));
    return *p;
}

inline std::vector<const embedded::Value*> pointers(const std::vector<embedded::Value>& values) {
    std::vector<const embedded::Value*> out;
    for (const embedded::Value& v : values) out.push_back(&v);
    return out;
}

}  // namespace velmora::testing

#endif
