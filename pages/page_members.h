// The two page products, each described once: its name, the product it
// forms and which size of its multiplier must match the blocks. Both take
// (H, J) and give a new result. The gateways take their argument rule from
// here; so does anything else that needs a member's shape or its name.
#ifndef VELMORA_PAGE_MEMBERS_H
#define VELMORA_PAGE_MEMBERS_H

#include <cstddef>

namespace velmora::pages {

enum class Product {
    premultiply,  // Y(p, j) = J(p) * H(p, j), J(p) r x n
    congruence,   // Y(p, j) = J(p)' * H(p, j) * J(p), J(p) n x m
};

// Which size of input 2 must equal the block size n; the other one is free
// (r for J * H, m for J' * H * J).
enum class MultiplierRule { columnsMatchBlocks, rowsMatchBlocks };

struct Member {
    const char* name;
    Product product;
    MultiplierRule rule;
};

inline constexpr Member kMembers[] = {
    {"pagePremultiply", Product::premultiply, MultiplierRule::columnsMatchBlocks},
    {"pageCongruence", Product::congruence, MultiplierRule::rowsMatchBlocks},
};

inline constexpr bool inProductOrder() {
    for (size_t i = 0; i < sizeof kMembers / sizeof kMembers[0]; ++i)
        if (static_cast<size_t>(kMembers[i].product) != i) return false;
    return true;
}
static_assert(inProductOrder(), "kMembers holds one member per Product, in the order of Product");

// The member that forms `product`.
inline constexpr const Member& memberOf(Product product) {
    return kMembers[static_cast<size_t>(product)];
}

}  // namespace velmora::pages

#endif
