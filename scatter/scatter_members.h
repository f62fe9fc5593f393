// The index-list members, each described once: its name, its inputs,
// whether it updates input 1 in place or a copy of it, and the update it
// applies. The gateways take their checks and their argument positions from
// here; so does anything else that needs a member's shape or its name.
#ifndef VELMORA_SCATTER_MEMBERS_H
#define VELMORA_SCATTER_MEMBERS_H

#include <cstddef>
#include <initializer_list>

namespace velmora::scatter {

// What a member applies at each pair (a, b, c) or k (scatter_kernels.h).
enum class Update {
    sum,                  // target(a) <- source(b) + target(a)
    increment,            // target(a) <- target(a) + 1.0
    decrement,            // target(a) <- target(a) + -1.0
    sumScaled,            // copy(a) <- (source(b) * weights(k)) + copy(a)
    deductProduct,        // G(a) <- G(a) - (h(c) * J(b))
    deductScaledProduct,  // G(a) <- G(a) - ((h(c) * J(b)) * weights(k))
};

// Up to three input numbers (1-based, as the messages name inputs), in order.
struct InputNumbers {
    constexpr InputNumbers() = default;
    constexpr InputNumbers(std::initializer_list<int> inputs) {
        for (int input : inputs) at[size++] = input;
    }
    constexpr const int* begin() const { return at; }
    constexpr const int* end() const { return at + size; }
    constexpr int operator[](size_t i) const { return at[i]; }

    int at[3] = {};
    size_t size = 0;
};

struct Member {
    const char* name;
    Update update;
    int inputs;              // the input count a call must have
    InputNumbers counted;    // must hold input 2's element count, tested in this order
    InputNumbers values;     // value arrays, in the order their data are tested
    InputNumbers lists;      // lists[l] holds the positions into values[l]
    int weights;             // one weight per pair; 0: none
    bool inPlace;            // true: input 1 itself is updated; false: a copy of it
};

// Lookup 0 (input 1 read through input 2) is the array the updates write.
// name, update, inputs, counted, values, lists, weights, in place
inline constexpr Member kMembers[] = {
    {"scatterSum", Update::sum, 4, {4}, {1, 3}, {2, 4}, 0, true},
    {"scatterIncrement", Update::increment, 2, {}, {1}, {2}, 0, true},
    {"scatterDecrement", Update::decrement, 2, {}, {1}, {2}, 0, true},
    {"scatterSumScaled", Update::sumScaled, 5, {4, 5}, {1, 3}, {2, 4}, 5, false},
    {"scatterDeductProduct", Update::deductProduct, 6, {4, 6}, {1, 3, 5}, {2, 4, 6}, 0, true},
    {"scatterDeductScaledProduct", Update::deductScaledProduct, 7, {4, 5, 7}, {1, 3, 6},
     {2, 4, 7}, 5, true},
};

// One member per Update, in its order; each writes input 1 through input 2
// (whose element count is the pair count) and reads each value array
// through a list of its own.
inline constexpr bool wellFormed() {
    for (size_t i = 0; i < sizeof kMembers / sizeof kMembers[0]; ++i) {
        const Member& m = kMembers[i];
        if (static_cast<size_t>(m.update) != i || m.values.size != m.lists.size ||
            m.values.size == 0 || m.values[0] != 1 || m.lists[0] != 2)
            return false;
    }
    return true;
}
static_assert(wellFormed(), "kMembers: one member per Update, in the order of Update, each "
                            "updating input 1 through input 2, one list per value array");

// The member that applies `update`.
inline constexpr const Member& memberOf(Update update) {
    return kMembers[static_cast<size_t>(update)];
}

}  // namespace velmora::scatter

#endif
