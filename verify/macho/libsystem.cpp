/*
 * Answers a bundle's libSystem imports with addresses in this process, and keeps the list of
 * destructors that bundles register. libSystemSymbol strips the Mach-O underscore, asks
 * libSystemVariadic first and then searches a fixed table of C library functions and local
 * replacements. One of those replacements, registerExitHandler, adds to a list guarded by a mutex
 * and shared by all bundles. runExitHandlers later takes out the entries that belong to one
 * address range and runs them, which has to happen while that range is still mapped.
 */
#include "libsystem.h"

#include "apple_variadic.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include <strings.h>

namespace velmora::macho {

// The extern declaration in the header gives this constant external linkage; a const at namespace
// scope would otherwise be visible in this file alone.
const char* const kLibSystem = "/usr/lib/libSystem.B.dylib";

namespace {

// The value a bundle's stack protector compares its frames against.
uintptr_t stackGuard = static_cast<uintptr_t>(UINT64_C(0x2f8a61c05e3d9b47));

[[noreturn]] void stackCheckFailed() {
    std::fputs("Mach-O bundle: stack smashing detected\n", stderr);
    std::abort();
}

// Lazy pointers are bound when the bundle is opened, so the binder their
// stubs fall back on is never called.
[[noreturn]] void stubBinder() {
    std::fputs("Mach-O bundle: dyld_stub_binder reached, a lazy pointer was left unbound\n", stderr);
    std::abort();
}

[[noreturn]] void assertFailed(const char* function, const char* file, int line,
                               const char* expression) {
    std::fprintf(stderr, "Assertion failed: (%s), function %s, file %s, line %d.\n", expression,
                 function, file, line);
    std::abort();
}

// errno belongs to the calling thread, so its address is looked up on each call and must not be
// cached across threads.
int* errorLocation() { return &errno; }

void zero(void* at, size_t bytes) { std::memset(at, 0, bytes); }

// Apple's sin and cos of one angle, returned as a pair in two registers.
struct SinCos {
    // Two doubles and nothing else: both calling conventions return such a structure in the first
    // two floating-point registers, and another field would change that.
    double sine, cosine;
};
SinCos sinCos(double x) { return {std::sin(x), std::cos(x)}; }

// `owner` is an address inside the image that registered the handler. It is what runExitHandlers
// compares with a bundle's range, so handlers of several bundles can share one list.
struct ExitHandler {
    void (*function)(void*);
    void* argument;
    const void* owner;
};
std::mutex exitMutex;
std::vector<ExitHandler> exitHandlers;

// Entries are appended, so the list keeps the order of registration that runExitHandlers later
// reverses. Zero tells the caller that the registration succeeded.
int registerExitHandler(void (*function)(void*), void* argument, void* owner) {
    std::lock_guard<std::mutex> lock(exitMutex);
    exitHandlers.push_back({function, argument, owner});
    return 0;
}

}  // namespace

void runExitHandlers(const void* begin, const void* end) {
    // Due handlers are moved out under the lock but called after it is released. The mutex is not
    // recursive, so a destructor that registers another handler would deadlock if the lock were
    // still held.
    std::vector<ExitHandler> due;
    {
        std::lock_guard<std::mutex> lock(exitMutex);
        for (auto h = exitHandlers.begin(); h != exitHandlers.end();) {
            const auto* owner = static_cast<const unsigned char*>(h->owner);
            if (owner >= begin && owner < end) {
                due.push_back(*h);
                h = exitHandlers.erase(h);
            } else {
                ++h;
            }
        }
    }
    // Handlers registered as A, B, C run as C, B, A, so an object ends before those constructed
    // earlier that it may use.
    for (auto h = due.rbegin(); h != due.rend(); ++h) h->function(h->argument);
}

void* libSystemSymbol(const std::string& symbol) {
    // The one name handled without a leading underscore, so it has to be tested before the check
    // that refuses such names.
    if (symbol == "dyld_stub_binder") return reinterpret_cast<void*>(&stubBinder);
    if (symbol.size() < 2 || symbol[0] != '_') return nullptr;
    // Just one underscore is removed: "_memcpy" becomes "memcpy", and "___cxa_atexit" becomes
    // "__cxa_atexit", as the table spells it.
    const std::string name = symbol.substr(1);
    if (void* variadic = libSystemVariadic(name)) return variadic;

    struct Entry {
        const char* name;
        void* address;
    };
#define VELMORA_SAME(function) {#function, reinterpret_cast<void*>(&::function)}
// The C++ headers overload these functions for float and long double, so the cast is needed to
// pick the double version a C caller expects.
#define VELMORA_MATH(function) \
    {#function, reinterpret_cast<void*>(static_cast<double (*)(double)>(&::function))}
#define VELMORA_MATH2(function) \
    {#function, reinterpret_cast<void*>(static_cast<double (*)(double, double)>(&::function))}
    // For a variable such as __stdoutp or __stack_chk_guard the row holds the variable's address,
    // not its value, because the bundle reads through the pointer it is bound to.
    static const Entry entries[] = {
        // Memory and strings.
        VELMORA_SAME(memcpy), VELMORA_SAME(memmove), VELMORA_SAME(memset), VELMORA_SAME(memcmp),
        VELMORA_SAME(strlen), VELMORA_SAME(strnlen), VELMORA_SAME(strcmp),
        VELMORA_SAME(strncmp), VELMORA_SAME(strcpy), VELMORA_SAME(strncpy),
        VELMORA_SAME(bzero),
        {"memchr", reinterpret_cast<void*>(static_cast<void* (*)(void*, int, size_t)>(&::memchr))},
        {"strstr",
         reinterpret_cast<void*>(static_cast<char* (*)(char*, const char*)>(&::strstr))},
        {"strchr", reinterpret_cast<void*>(static_cast<char* (*)(char*, int)>(&::strchr))},
        {"strrchr", reinterpret_cast<void*>(static_cast<char* (*)(char*, int)>(&::strrchr))},
        {"__bzero", reinterpret_cast<void*>(&zero)},
        // Memory the C library allocates.
        VELMORA_SAME(malloc), VELMORA_SAME(calloc), VELMORA_SAME(realloc), VELMORA_SAME(free),
        VELMORA_SAME(posix_memalign), VELMORA_SAME(qsort), VELMORA_SAME(bsearch),
        VELMORA_SAME(abort),
        // Console output.
        VELMORA_SAME(fputs), VELMORA_SAME(fputc), VELMORA_SAME(fwrite), VELMORA_SAME(fflush),
        VELMORA_SAME(puts), VELMORA_SAME(putchar),
        // Apple's streams are the variables __stdoutp and __stderrp.
        {"__stdoutp", reinterpret_cast<void*>(&stdout)},
        {"__stderrp", reinterpret_cast<void*>(&stderr)},
        // Mathematics.
        VELMORA_MATH(sqrt), VELMORA_MATH(cbrt), VELMORA_MATH(exp), VELMORA_MATH(exp2),
        VELMORA_MATH(expm1), VELMORA_MATH(log), VELMORA_MATH(log2), VELMORA_MATH(log10),
        VELMORA_MATH(log1p), VELMORA_MATH(sin), VELMORA_MATH(cos), VELMORA_MATH(tan),
        VELMORA_MATH(asin), VELMORA_MATH(acos), VELMORA_MATH(atan), VELMORA_MATH(sinh),
        VELMORA_MATH(cosh), VELMORA_MATH(tanh), VELMORA_MATH(floor), VELMORA_MATH(ceil),
        VELMORA_MATH(round), VELMORA_MATH(trunc), VELMORA_MATH(rint), VELMORA_MATH(nearbyint),
        VELMORA_MATH(fabs), VELMORA_MATH2(pow), VELMORA_MATH2(atan2), VELMORA_MATH2(hypot),
        VELMORA_MATH2(fmod), VELMORA_MATH2(remainder), VELMORA_MATH2(fmin), VELMORA_MATH2(fmax),
        VELMORA_MATH2(copysign), VELMORA_MATH2(nextafter), VELMORA_MATH2(fdim),
        {"fma", reinterpret_cast<void*>(static_cast<double (*)(double, double, double)>(&::fma))},
        {"ldexp", reinterpret_cast<void*>(static_cast<double (*)(double, int)>(&::ldexp))},
        {"frexp", reinterpret_cast<void*>(static_cast<double (*)(double, int*)>(&::frexp))},
        {"modf", reinterpret_cast<void*>(static_cast<double (*)(double, double*)>(&::modf))},
        {"lround", reinterpret_cast<void*>(static_cast<long (*)(double)>(&::lround))},
        {"llround", reinterpret_cast<void*>(static_cast<long long (*)(double)>(&::llround))},
        {"lrint", reinterpret_cast<void*>(static_cast<long (*)(double)>(&::lrint))},
        {"nan", reinterpret_cast<void*>(&::nan)},
        {"__sincos_stret", reinterpret_cast<void*>(&sinCos)},
        // What Apple's runtime does its own way.
        {"__stack_chk_guard", reinterpret_cast<void*>(&stackGuard)},
        {"__stack_chk_fail", reinterpret_cast<void*>(&stackCheckFailed)},
        {"__error", reinterpret_cast<void*>(&errorLocation)},
        {"__assert_rtn", reinterpret_cast<void*>(&assertFailed)},
        {"__cxa_atexit", reinterpret_cast<void*>(&registerExitHandler)},
    };
#undef VELMORA_SAME
#undef VELMORA_MATH
#undef VELMORA_MATH2
    for (const Entry& e : entries)
        if (name == e.name) return e.address;
    return nullptr;
}

}  // namespace velmora::macho
