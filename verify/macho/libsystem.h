// What a bundle imports from /usr/lib/libSystem.B.dylib, by its Mach-O name,
// bound to this process's C library: the string, memory, formatting and
// mathematical functions whose calling convention is the same on both
// systems, and, where Apple's differs, a function of this loader that does
// what Apple's does (the stack guard, errno, the stub binder, the
// registration of a bundle's destructors, and on arm64 every variadic
// function and every function taking a va_list).
#ifndef VELMORA_MACHO_LIBSYSTEM_H
#define VELMORA_MACHO_LIBSYSTEM_H

#include <string>

namespace velmora::macho {

// The install name a bundle gives libSystem.
extern const char* const kLibSystem;

// The address bound to the libSystem import `symbol` ("_memcpy"), null when
// this loader does not provide it.
void* libSystemSymbol(const std::string& symbol);

// Runs, last registered first, the destructors that code in [begin, end)
// registered with ___cxa_atexit, and forgets them: a bundle's static
// objects, ended when the bundle is closed.
void runExitHandlers(const void* begin, const void* end);

}  // namespace velmora::macho

#endif
