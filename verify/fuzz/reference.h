// The reference library's inputs and comparisons by the names the fuzzers'
// oracles use.
#ifndef VELMORA_FUZZ_REFERENCE_H
#define VELMORA_FUZZ_REFERENCE_H

#include "double_compare.h"
#include "prediction.h"

namespace velmora::fuzz {

using embedded::Value;
using reference::Input;
using reference::Raised;
using reference::saturatedProduct;
using velmora::testing::sameBytesAsDoubles;
using velmora::testing::sameDouble;

}  // namespace velmora::fuzz

#endif
