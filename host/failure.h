// The one failure model of every plug-in and of the hosts' own refusals.
//
// A failure is a `Failure`, an identifier and a message, stated once as a
// constant of its catalogue: scatter/scatter_failures.h, pages/page_failures.h,
// collocation/collocation_failures.h and grids/grid_failures.h for the
// plug-ins; host/unassigned_outputs.h, host/octave/binding_failures.h and
// verify/embedded/host_failures.h for what the hosts refuse themselves. A
// message that names values holds one printf conversion per value: a
// plug-in's names at most the input it is about, by its number (one "%d",
// 1-based); a host's may name counts, a routine and an argument.
//
// A kernel never raises: it reports a failure as a small status value, and
// its family's catalogue names the `Failure` of each status through one
// function, `failureOf` (scatter's Outcome, the page products' PageStatus,
// collocation's SizeFault). A gateway's own checks raise their catalogue's
// failures directly.
//
// Every failure is raised through `velmora::raise(failure, values...)`; no
// plug-in, binding or host calls the host's error operations otherwise. The
// message is filled in with the values first (`messageOf` gives the same
// text, for the tests and references that predict it), then handed to the
// host with no format arguments, as callers of the page products rely on; a
// message that then holds a '%' (none does) goes through "%s", so no text is
// ever read as a format.
//
// How a build raises is a policy of the build, never of a single failure: a
// build that defines VELMORA_RAISE_MESSAGE_ALONE (the 32-bit Windows and
// macOS builds of the lookup, grids/grid_build.h) raises the message alone,
// as their callers expect; every other build raises identifier and message.
// The raise path therefore has internal linkage: in a library made of
// sources of both styles (a plug-in and the Octave binding, built once for
// every plug-in) each source keeps its own.
//
// Plain C++ and the host's two error operations (raise_operations.h): the
// Octave binding includes this beside Octave's headers.
#ifndef VELMORA_FAILURE_H
#define VELMORA_FAILURE_H

#include "float_evaluation.h"
#include "raise_operations.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

namespace velmora {

struct Failure {
    const char* identifier;
    const char* message;
};

// The longest message, filled in.
inline constexpr size_t kMessageCapacity = 256;

namespace raising {

// `failure`'s message with `values` filled in, into `text`.
template <typename... Values>
inline void fill(char (&text)[kMessageCapacity], const Failure& failure, Values... values) {
    static_assert(((std::is_arithmetic_v<Values> || std::is_same_v<Values, const char*>)&&...),
                  "a message names numbers and texts only");
    std::snprintf(text, sizeof text, failure.message, values...);
}

// `text` to the host, in this build's style.
[[noreturn]] static inline void handOver(const char* identifier, const char* text) {
#if defined(VELMORA_RAISE_MESSAGE_ALONE)
    (void)identifier;
    mexErrMsgTxt(text);
#else
    if (std::strchr(text, '%') == nullptr) mexErrMsgIdAndTxt(identifier, text);
    mexErrMsgIdAndTxt(identifier, "%s", text);
#endif
}

}  // namespace raising

// The message of `failure` with `values` filled in; with no values, the
// message as it stands.
template <typename... Values>
std::string messageOf(const Failure& failure, Values... values) {
    if constexpr (sizeof...(Values) == 0) {
        return failure.message;
    } else {
        char text[kMessageCapacity];
        raising::fill(text, failure, values...);
        return text;
    }
}

// Ends the call with `failure`, its message naming `values`.
template <typename... Values>
[[noreturn]] static inline void raise(const Failure& failure, Values... values) {
    if constexpr (sizeof...(Values) == 0) {
        raising::handOver(failure.identifier, failure.message);
    } else {
        char text[kMessageCapacity];
        raising::fill(text, failure, values...);
        raising::handOver(failure.identifier, text);
    }
}

}  // namespace velmora

#endif
