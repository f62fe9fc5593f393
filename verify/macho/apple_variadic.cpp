/*
 * Gives bundle code the addresses to call for printf-style functions, whose arguments arrive laid
 * out Apple's way. On aarch64 the entries with `...` gather those arguments with va_start, the
 * entries given a pointer wrap it in a Linux va_list, and both then let the C library do the
 * formatting. hostVariadicEntry stores the host's function in an atomic shared by the process
 * before it returns the substitute, so the substitute has a function to call. On other processors
 * the same lookups return the ordinary functions unchanged.
 */
#include "apple_variadic.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace velmora::macho {
namespace {

// The host's variadic operations, as the host header declares them.
using HostPrint = int (*)(const char* format, ...);
using HostRaise = void (*)(const char* identifier, const char* format, ...);

#if defined(__aarch64__)

// One pointer for the whole process: a later hostVariadicEntry call with another entry redirects
// every bundle already bound to appleMexPrintf.
std::atomic<HostPrint> hostPrint{nullptr};
std::atomic<HostRaise> hostRaise{nullptr};

// A Linux va_list over Apple's slots: every register already consumed, the
// arguments on the "stack", which is where the slots are.
struct LinuxVaList {
    // For va_arg, an offset of zero or more means the saved registers of that kind are used up.
    // With both offsets 0 each argument is read from `stack`, and the two null tops are not
    // followed.
    void* stack;
    void* generalTop;
    void* vectorTop;
    int generalOffset;
    int vectorOffset;
};
static_assert(sizeof(LinuxVaList) == sizeof(va_list), "aarch64 Linux va_list");

// A macro, so that the va_list is a local of the function that uses it. The bytes are copied in
// because va_list has no portable field names to assign to.
#define VELMORA_APPLE_LIST(name, slots)                            \
    va_list name;                                                   \
    {                                                               \
        LinuxVaList list{(slots), nullptr, nullptr, 0, 0};          \
        std::memcpy(&name, &list, sizeof list);                     \
    }

// The named parameters that fill the argument registers: the integer ones
// after a function's own, and all eight floating-point ones, the last named
// `last` for va_start.
#define VELMORA_VECTOR_REGISTERS \
    double, double, double, double, double, double, double, double last
// The digit counts the function's own integer and pointer parameters: 1 + 7, 2 + 6 and 3 + 5 each
// fill the eight general registers x0 to x7.
#define VELMORA_AFTER_1 long, long, long, long, long, long, long, VELMORA_VECTOR_REGISTERS
#define VELMORA_AFTER_2 long, long, long, long, long, long, VELMORA_VECTOR_REGISTERS
#define VELMORA_AFTER_3 long, long, long, long, long, VELMORA_VECTOR_REGISTERS

std::string formatted(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    // The first pass only measures, and on a copy, since formatting uses a va_list up. A negative
    // length, which reports an error, gives an empty text.
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

int appleMexPrintf(const char* format, VELMORA_AFTER_1, ...) {
    va_list args;
    va_start(args, last);
    const std::string text = formatted(format, args);
    va_end(args);
    // The text is passed as an argument to "%s" so that a percent sign left in it is not read as a
    // conversion: "100%%" reaches the host as "100%".
    hostPrint.load()("%s", text.c_str());
    return static_cast<int>(text.size());
}

// The host's raise ends the call (a jump, past this frame): the text is
// formatted into this frame's own buffer, which needs no destructor.
void appleMexErrMsgIdAndTxt(const char* identifier, const char* format, VELMORA_AFTER_2, ...) {
    char buffer[4096];
    va_list args;
    va_start(args, last);
    // Text beyond 4095 characters is cut to fit the buffer with its terminator.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    hostRaise.load()(identifier, "%s", buffer);
}

int applePrintf(const char* format, VELMORA_AFTER_1, ...) {
    va_list args;
    va_start(args, last);
    const int n = std::vprintf(format, args);
    va_end(args);
    return n;
}

int appleFprintf(FILE* stream, const char* format, VELMORA_AFTER_2, ...) {
    va_list args;
    va_start(args, last);
    const int n = std::vfprintf(stream, format, args);
    va_end(args);
    return n;
}

int appleSprintf(char* buffer, const char* format, VELMORA_AFTER_2, ...) {
    va_list args;
    va_start(args, last);
    const int n = std::vsprintf(buffer, format, args);
    va_end(args);
    return n;
}

int appleSnprintf(char* buffer, size_t size, const char* format, VELMORA_AFTER_3, ...) {
    va_list args;
    va_start(args, last);
    const int n = std::vsnprintf(buffer, size, format, args);
    va_end(args);
    return n;
}

int appleVprintf(const char* format, void* slots) {
    VELMORA_APPLE_LIST(args, slots);
    return std::vprintf(format, args);
}

int appleVfprintf(FILE* stream, const char* format, void* slots) {
    VELMORA_APPLE_LIST(args, slots);
    return std::vfprintf(stream, format, args);
}

int appleVsprintf(char* buffer, const char* format, void* slots) {
    VELMORA_APPLE_LIST(args, slots);
    return std::vsprintf(buffer, format, args);
}

int appleVsnprintf(char* buffer, size_t size, const char* format, void* slots) {
    VELMORA_APPLE_LIST(args, slots);
    return std::vsnprintf(buffer, size, format, args);
}

#endif

}  // namespace

bool variadicDiffers() {
#if defined(__aarch64__)
    return true;
#else
    return false;
#endif
}

bool isHostVariadic(const std::string& name) {
    return name == "mexPrintf" || name == "mexErrMsgIdAndTxt";
}

void* hostVariadicEntry(const std::string& name, void* entry) {
    // A null entry is refused before anything is stored, so a pointer stored earlier stays in use.
    if (!isHostVariadic(name) || !entry) return nullptr;
#if defined(__aarch64__)
    if (name == "mexPrintf") {
        hostPrint = reinterpret_cast<HostPrint>(entry);
        return reinterpret_cast<void*>(&appleMexPrintf);
    }
    hostRaise = reinterpret_cast<HostRaise>(entry);
    return reinterpret_cast<void*>(&appleMexErrMsgIdAndTxt);
#else
    return entry;
#endif
}

void* libSystemVariadic(const std::string& name) {
    struct Entry {
        const char* name;
        void* apple;
    };
#if defined(__aarch64__)
#define VELMORA_ENTRY(name, apple) {#name, reinterpret_cast<void*>(&apple)}
#else
#define VELMORA_ENTRY(name, apple) {#name, reinterpret_cast<void*>(&std::name)}
#endif
    // Off arm64 the macro ignores its second argument, so each row holds the C library's own
    // function.
    static const Entry entries[] = {
        VELMORA_ENTRY(printf, applePrintf),     VELMORA_ENTRY(fprintf, appleFprintf),
        VELMORA_ENTRY(sprintf, appleSprintf),   VELMORA_ENTRY(snprintf, appleSnprintf),
        VELMORA_ENTRY(vprintf, appleVprintf),   VELMORA_ENTRY(vfprintf, appleVfprintf),
        VELMORA_ENTRY(vsprintf, appleVsprintf), VELMORA_ENTRY(vsnprintf, appleVsnprintf),
    };
#undef VELMORA_ENTRY
    for (const Entry& e : entries)
        if (name == e.name) return e.apple;
    return nullptr;
}

}  // namespace velmora::macho
