// Variadic arguments the Apple way. On arm64 macOS a variadic argument goes
// in an 8-byte stack slot, never in a register, and a va_list is a plain
// pointer to such slots; on aarch64 Linux variadic arguments go in registers
// first and a va_list is a structure. The entries here are declared with
// every argument register taken by a named parameter, so that va_start finds
// the caller's first stack slot, where Apple's caller put the first variadic
// argument; a pointer to Apple's slots becomes a Linux va_list in the same
// way. On x86_64 the two conventions are one, and nothing is substituted.
#ifndef VELMORA_MACHO_APPLE_VARIADIC_H
#define VELMORA_MACHO_APPLE_VARIADIC_H

#include <string>

namespace velmora::macho {

// True where a bundle's variadic calls need these entries (arm64).
bool variadicDiffers();

// The entry a bundle binds to for the host's variadic operation `name`
// ("mexPrintf", "mexErrMsgIdAndTxt") whose own function is `entry`: on arm64
// one that reads Apple's arguments, formats them and calls `entry` with the
// formatted text; elsewhere `entry` itself. Null for a name that is not one
// of the host's variadic operations.
void* hostVariadicEntry(const std::string& name, void* entry);

// True when `name` (no leading underscore) is a host operation that takes
// variadic arguments.
bool isHostVariadic(const std::string& name);

// The entry for libSystem's variadic or va_list function `name` (no leading
// underscore: "snprintf", "vsnprintf", ...), null when it is not one.
void* libSystemVariadic(const std::string& name);

}  // namespace velmora::macho

#endif
