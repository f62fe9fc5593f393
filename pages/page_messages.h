// The failures of the page products, every one raised with the family's
// identifier, and the failure of each PageFailure value.
#ifndef VELMORA_PAGE_MESSAGES_H
#define VELMORA_PAGE_MESSAGES_H

#include "failure.h"
#include "page_stack.h"

namespace velmora::pages {

// page_failures.h defines constants of the same names in this namespace, so a source file can
// include only one of the two headers.
inline constexpr const char* kIdentifier = "velmora:InternalError";

inline constexpr Failure kArgumentCount{kIdentifier, "Invalid number of arguments"};
inline constexpr Failure kType{kIdentifier, "Wrong argument type"};
inline constexpr Failure kComplexity{kIdentifier, "Wrong argument complexity"};
inline constexpr Failure kStorage{kIdentifier, "Sparse storage not supported"};
inline constexpr Failure kDimensions{kIdentifier, "Dimensions mismatch"};
inline constexpr Failure kPageCount{kIdentifier, "Page count mismatch"};
inline constexpr Failure kUnavailable{kIdentifier, "Input data cannot be expanded"};
inline constexpr Failure kAllocation{kIdentifier, "Failed to allocate array"};
// No case below returns this one; it is what failureOf falls back to.
inline constexpr Failure kInternal{kIdentifier, "Internal error"};

// Returns a Failure by value and has no result that means success: PageFailure::none comes back as
// kInternal, so test for none before raising. With no default label, compilers can warn when a new
// enumerator lacks a case.
inline constexpr Failure failureOf(PageFailure failure) {
    switch (failure) {
        case PageFailure::argumentCount: return kArgumentCount;
        case PageFailure::type: return kType;
        case PageFailure::complexity: return kComplexity;
        case PageFailure::storage: return kStorage;
        case PageFailure::dimensions: return kDimensions;
        case PageFailure::pageCount: return kPageCount;
        case PageFailure::unavailable: return kUnavailable;
        case PageFailure::allocation: return kAllocation;
        case PageFailure::none: break;
    }
    // Standing after the switch, this also covers a value cast from an integer that matches no
    // enumerator.
    return kInternal;
}

}  // namespace velmora::pages

#endif
