// The one failure model of every plug-in: a failure is an identifier and a
// message, defined once in its family's catalogue, and raised through one
// path with one format rule.
//
// Format rule: a message is handed to the host as it stands, with no format
// arguments, as callers of the page products rely on; a message that would
// hold a '%' (none of the catalogues' texts does) goes through "%s" instead,
// so no text is ever read as a format. A message that names an input (a
// catalogue entry holding one "%d") is filled in with the input's number
// first, by `messageOf`, which the tests and fuzzers use to predict the text.
#ifndef VELMORA_FAILURE_H
#define VELMORA_FAILURE_H

#include "mex_host.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace velmora {

struct Failure {
    const char* identifier;
    const char* message;
};

// How a build raises. The 32-bit Windows and macOS builds of the lookup raise
// the message alone, as their callers expect: a policy of the build, never of
// a single failure.
enum class RaiseStyle { identifierAndMessage, messageAlone };

// The longest message a catalogue holds, with its input number filled in.
constexpr size_t kMessageCapacity = 256;

// The message of `failure` for input `input` (1-based), into `text`.
inline void messageOf(const Failure& failure, int input, char (&text)[kMessageCapacity]) {
    std::snprintf(text, sizeof text, failure.message, input);
}

inline std::string messageOf(const Failure& failure, int input) {
    char text[kMessageCapacity];
    messageOf(failure, input, text);
    return text;
}

template <RaiseStyle style = RaiseStyle::identifierAndMessage>
[[noreturn]] inline void raise(const Failure& failure) {
    if constexpr (style == RaiseStyle::messageAlone) {
        mexErrMsgTxt(failure.message);
    } else {
        if (std::strchr(failure.message, '%') == nullptr)
            mexErrMsgIdAndTxt(failure.identifier, failure.message);
        mexErrMsgIdAndTxt(failure.identifier, "%s", failure.message);
    }
}

// A failure whose message names input `input` (1-based).
template <RaiseStyle style = RaiseStyle::identifierAndMessage>
[[noreturn]] inline void raise(const Failure& failure, int input) {
    char text[kMessageCapacity];
    messageOf(failure, input, text);
    raise<style>(Failure{failure.identifier, text});
}

}  // namespace velmora

#endif
