// The plug-in list as C++ reads it: build/velmora-plugins.txt (written by
// cmake/VelmoraPackage.cmake), one ListedPlugin per line
// "plugin <name> <folder> <0|1> <definitions> <family> <source>...", in the
// list's order (<definitions>: "-" for none, else comma-separated); its
// other lines are not read here. registeredPlugins() reads the build's list,
// VELMORA_PLUGIN_LIST (the target velmora_plugin_list_reader defines it).
#ifndef VELMORA_REGISTRY_PLUGIN_LIST_H
#define VELMORA_REGISTRY_PLUGIN_LIST_H

#include <algorithm>
#include <fstream>
#include <istream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora::registry {

struct ListedPlugin {
    std::string name;
    std::string folder;  // "." for the default build, else its sub-folder
    bool api = false;    // it reports its interface version
    // Its compile definitions, in the list's order (none where it has "-").
    std::vector<std::string> definitions;
    std::string family;  // the folder that registers it: scatter, pages, ...

    // Its file below the plug-in directory: "scatterSum", "win64/nearestNodeLookup".
    std::string file() const { return folder == "." ? name : folder + "/" + name; }
};

// The plug-ins of the list read from `in`; `where` names the list in the
// errors. A "plugin" line of another form, and a list without one, throw
// std::runtime_error naming the list (and the line).
inline std::vector<ListedPlugin> readPluginList(std::istream& in, const std::string& where) {
    std::vector<ListedPlugin> plugins;
    std::string line;
    for (size_t number = 1; std::getline(in, line); ++number) {
        std::istringstream words(line);
        std::vector<std::string> fields;
        for (std::string word; words >> word;) fields.push_back(word);
        if (fields.empty() || fields[0] != "plugin") continue;
        // The definitions: "-" for none, else comma-separated, none empty.
        std::vector<std::string> definitions;
        if (fields.size() >= 5 && fields[4] != "-") {
            size_t start = 0;
            for (size_t comma; (comma = fields[4].find(',', start)) != std::string::npos;
                 start = comma + 1)
                definitions.push_back(fields[4].substr(start, comma - start));
            definitions.push_back(fields[4].substr(start));
        }
        const bool emptyDefinition =
            std::find(definitions.begin(), definitions.end(), "") != definitions.end();
        if (fields.size() < 7 || (fields[3] != "0" && fields[3] != "1") || emptyDefinition)
            throw std::runtime_error(where + ", line " + std::to_string(number) +
                                     ": not \"plugin <name> <folder> <0|1> <definitions> "
                                     "<family> <source>...\": " + line);
        plugins.push_back({fields[1], fields[2], fields[3] == "1", definitions, fields[5]});
    }
    if (plugins.empty()) throw std::runtime_error(where + " lists no plug-in");
    return plugins;
}

inline std::vector<ListedPlugin> readPluginList(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("no plug-in list " + path + " (configure the build first)");
    return readPluginList(in, path);
}

#ifdef VELMORA_PLUGIN_LIST
// The build's plug-ins.
inline std::vector<ListedPlugin> registeredPlugins() { return readPluginList(VELMORA_PLUGIN_LIST); }
#endif

}  // namespace velmora::registry

#endif
