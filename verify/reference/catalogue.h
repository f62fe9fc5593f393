// Every plug-in build's reference entry (plugin_reference.h), the families
// joined, and the lookup of one by its file below the plug-in directory.
#ifndef VELMORA_REFERENCE_CATALOGUE_H
#define VELMORA_REFERENCE_CATALOGUE_H

#include "collocation_reference.h"
#include "grid_reference.h"
#include "page_reference.h"
#include "plugin_reference.h"
#include "scatter_reference.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace velmora::reference {

inline const std::vector<PluginReference>& pluginReferences() {
    static const std::vector<PluginReference> all = [] {
        std::vector<PluginReference> joined;
        for (auto family : {scatterReferences, pageReferences, collocationReferences,
                            gridReferences})
            for (PluginReference& r : family()) joined.push_back(std::move(r));
        return joined;
    }();
    return all;
}

// The entry of `file`, or null.
inline const PluginReference* findPluginReference(const std::string& file) {
    for (const PluginReference& r : pluginReferences())
        if (r.file == file) return &r;
    return nullptr;
}

// The entry of `file`; a file with none throws, naming it.
inline const PluginReference& pluginReference(const std::string& file) {
    if (const PluginReference* r = findPluginReference(file)) return *r;
    throw std::invalid_argument("no reference entry for the plug-in file \"" + file +
                                "\": add one to its family's reference header");
}

}  // namespace velmora::reference

#endif
