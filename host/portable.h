/* The compiler features kernels, gateways and bindings use beyond standard
 * C++, each with a portable fallback that the preprocessor picks where the
 * compiler lacks the feature (MSVC): an overflow-checked product of sizes and
 * a branch hint. VELMORA_PORTABLE_FALLBACKS forces every fallback, so that
 * the path another compiler takes is built and tested here too.
 *
 * The fallbacks give the same results as the builtins: the product is the
 * same wrapped value with the same overflow answer, and a hint never changes
 * what a branch does. */
#ifndef VELMORA_PORTABLE_H
#define VELMORA_PORTABLE_H

#include <stddef.h>

#if defined(__has_builtin) && !defined(VELMORA_PORTABLE_FALLBACKS)
#if __has_builtin(__builtin_mul_overflow)
#define VELMORA_HAVE_MUL_OVERFLOW 1
#endif
#if __has_builtin(__builtin_expect)
#define VELMORA_HAVE_EXPECT 1
#endif
#endif

/* VELMORA_UNLIKELY(condition): the condition, hinted to be rarely true. */
#if defined(VELMORA_HAVE_EXPECT)
#define VELMORA_UNLIKELY(condition) __builtin_expect(!!(condition), 0)
#else
#define VELMORA_UNLIKELY(condition) (!!(condition))
#endif

#ifdef __cplusplus
namespace velmora {

/* *product = a * b modulo 2^bits of size_t; true when the exact product does
 * not fit. */
inline bool multiplyOverflows(size_t a, size_t b, size_t* product) {
#if defined(VELMORA_HAVE_MUL_OVERFLOW)
    return __builtin_mul_overflow(a, b, product);
#else
    *product = a * b;
    return a != 0 && *product / a != b;
#endif
}

}  // namespace velmora
#endif

#endif
