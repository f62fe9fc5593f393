// Opening a shared library at run time: dlopen on Linux, LoadLibrary on
// Windows. What the loader (plug-ins) and the BLAS binding (BLAS libraries)
// share. A plug-in is opened through openPlugin: the same, or, in a build
// with VELMORA_MACHO_PLUGINS, as a macOS bundle mapped by the Mach-O loader
// (verify/macho/) and bound to this host.
#ifndef VELMORA_EMBEDDED_DYNAMIC_LIBRARY_H
#define VELMORA_EMBEDDED_DYNAMIC_LIBRARY_H

#include <string>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace velmora::embedded::detail {

// Null when the library cannot be opened; libraryError() then says why.
inline void* openLibrary(const std::string& path) {
#if defined(_WIN32)
    std::string windowsPath = path;
    for (char& c : windowsPath)
        if (c == '/') c = '\\';
    return reinterpret_cast<void*>(LoadLibraryA(windowsPath.c_str()));
#else
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
#endif
}

inline void* librarySymbol(void* library, const char* name) {
#if defined(_WIN32)
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
#else
    return dlsym(library, name);
#endif
}

inline void closeLibrary(void* library) {
#if defined(_WIN32)
    FreeLibrary(static_cast<HMODULE>(library));
#else
    dlclose(library);
#endif
}

inline std::string libraryError() {
#if defined(_WIN32)
    return "Windows error " + std::to_string(GetLastError());
#else
    const char* text = dlerror();
    return text ? text : "";
#endif
}

// A plug-in's module, by its C names ("mexFunction"). openPlugin gives null
// and says why in `error` when the file cannot be opened.
#if defined(VELMORA_MACHO_PLUGINS)
void* openPlugin(const std::string& path, std::string& error);
void* pluginSymbol(void* plugin, const char* name);
void closePlugin(void* plugin);
#else
inline void* openPlugin(const std::string& path, std::string& error) {
    void* library = openLibrary(path);
    if (!library) error = libraryError();
    return library;
}
inline void* pluginSymbol(void* plugin, const char* name) { return librarySymbol(plugin, name); }
inline void closePlugin(void* plugin) { closeLibrary(plugin); }
#endif

}  // namespace velmora::embedded::detail

#endif
