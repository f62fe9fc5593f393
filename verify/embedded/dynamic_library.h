// Opening a shared library at run time: dlopen on Linux, LoadLibrary on
// Windows. What the loader (plug-ins) and the BLAS binding (BLAS libraries)
// share.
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

}  // namespace velmora::embedded::detail

#endif
