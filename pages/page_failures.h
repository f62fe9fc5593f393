// The failures of the page products, every one raised with the family's
// identifier, and the failure a kernel's status names.
#ifndef VELMORA_PAGE_FAILURES_H
#define VELMORA_PAGE_FAILURES_H

#include "failure.h"
#include "page_kernels.h"

namespace velmora::pages {

inline constexpr const char* kIdentifier = "velmora:InternalError";

inline constexpr Failure kArgumentCount{kIdentifier, "Invalid number of arguments"};
inline constexpr Failure kType{kIdentifier, "Wrong argument type"};
inline constexpr Failure kComplexity{kIdentifier, "Wrong argument complexity"};
inline constexpr Failure kStorage{kIdentifier, "Sparse storage not supported"};
inline constexpr Failure kDimensions{kIdentifier, "Dimensions mismatch"};
inline constexpr Failure kPageCount{kIdentifier, "Page count mismatch"};
inline constexpr Failure kUnavailable{kIdentifier, "Input data cannot be expanded"};
inline constexpr Failure kOutOfMemory{kIdentifier, "Failed to allocate array"};

// The failure a kernel's status names, or null: a kernel without its
// scratch was denied the memory for it.
inline constexpr const Failure* failureOf(PageStatus status) {
    return status == PageStatus::noScratch ? &kOutOfMemory : nullptr;
}

}  // namespace velmora::pages

#endif
