/* The host's two error operations: each ends the call and never returns.
 * Declared apart from the rest of the host header (mex_host.h includes this)
 * so that the raise path, failure.h, can also be included beside a host's own
 * headers, which declare the same two functions (Octave's mexproto.h). */
#ifndef VELMORA_RAISE_OPERATIONS_H
#define VELMORA_RAISE_OPERATIONS_H

#ifdef __cplusplus
extern "C" {
#endif

void mexErrMsgIdAndTxt(const char* identifier, const char* format, ...)
#ifdef __GNUC__
    __attribute__((noreturn))
#endif
    ;
void mexErrMsgTxt(const char* message)
#ifdef __GNUC__
    __attribute__((noreturn))
#endif
    ;

#ifdef __cplusplus
}
#endif

#endif
