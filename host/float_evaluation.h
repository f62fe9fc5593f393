/* Doubles are computed as doubles: every operation on two doubles is rounded
 * to double, never carried in a wider format, so the kernels' fixed order of
 * operations gives the same bits in every build. A compiler that would
 * evaluate doubles wider (FLT_EVAL_METHOD 2, as i386 code on the x87 unit
 * does, or an indeterminable method) stops the build here; on i386 build
 * with SSE2 arithmetic (-msse2 -mfpmath=sse). Included by the host header and
 * the raise path, so every plug-in, binding and host compiled against them is
 * checked. */
#ifndef VELMORA_FLOAT_EVALUATION_H
#define VELMORA_FLOAT_EVALUATION_H

#include <float.h>

#if !defined(FLT_EVAL_METHOD)
#error "FLT_EVAL_METHOD is not defined: the evaluation format of doubles is unknown"
#elif FLT_EVAL_METHOD != 0 && FLT_EVAL_METHOD != 1
#error "doubles would be evaluated in a wider format (FLT_EVAL_METHOD is not 0 or 1): on i386 build with -msse2 -mfpmath=sse"
#endif

#endif
