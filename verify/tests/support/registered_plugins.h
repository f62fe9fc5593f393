// The plug-in builds the build registered, as the sweeps that must reach
// every one take them: each build's file below the plug-in directory, from
// the build's plug-in list (plugin_list.h, written from the registry).
#ifndef VELMORA_TESTS_REGISTERED_PLUGINS_H
#define VELMORA_TESTS_REGISTERED_PLUGINS_H

#include "plugin_list.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace velmora::testing {

inline std::vector<std::string> registeredPluginFiles() {
    std::vector<std::string> files;
    for (const velmora::registry::ListedPlugin& p : velmora::registry::registeredPlugins())
        files.push_back(p.file());
    return files;
}

// A registered build as a test-name part: the plug-in's name, with its folder
// ("nearestNodeLookup_win64"), or "_default" where other builds of it lie in
// folders and this one does not.
inline std::string caseNameOf(const std::string& file, const std::vector<std::string>& files) {
    const size_t slash = file.rfind('/');
    const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    if (slash != std::string::npos) {
        std::string folder = file.substr(0, slash);
        std::replace(folder.begin(), folder.end(), '/', '_');
        return name + "_" + folder;
    }
    for (const std::string& other : files)
        if (other.size() > name.size() + 1 &&
            other.compare(other.size() - name.size() - 1, std::string::npos, "/" + name) == 0)
            return name + "_default";
    return name;
}

// One registered build as a sweep's parameter.
struct RegisteredPlugin {
    std::string file;
    std::string caseName;
};

inline std::vector<RegisteredPlugin> registeredPlugins() {
    const std::vector<std::string> files = registeredPluginFiles();
    std::vector<RegisteredPlugin> all;
    for (const std::string& file : files) all.push_back({file, caseNameOf(file, files)});
    return all;
}

// Printed as its test-name part, which says the build as well as the file.
inline void PrintTo(const RegisteredPlugin& p, std::ostream* os) { *os << p.caseName; }

}  // namespace velmora::testing

#endif
