// The six index-list plug-ins' cases.
#include "case_table.h"

#include "scatter_failures.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace velmora::cases {

namespace {

namespace catalogue = velmora::scatter;
using Values = std::vector<Value>;
using reference::raised;

// Builds targets, source values and weights alike, and also the expected arrays handed to
// updated() and givesInPlace(). The data are doubles, eight bytes per element, which is what the
// size cases further down measure other classes against.
Value r(const std::vector<double>& values) { return Value::row(values); }
// Positions count from 1: l({1}) names the first element, and position 0 is stated as out of
// bounds in several cases. The class is uint32, so a list needs four bytes per element.
Value l(const std::vector<uint32_t>& positions) { return Value::uint32Row(positions); }
// The same positions as a column. Lists are paired by element order and not by shape: with targets
// 3, 1, 2 as a row and sources 1, 2, 3 as a column, t(3) = 3 + 10, t(1) = 1 + 20 and t(2) = 2 +
// 30, hence {21, 32, 13}.
Value lc(const std::vector<uint32_t>& positions) {
    return Value::uint32s({positions.size(), 1}, positions);
}
// Each caller passes at least one dimension of 0, in keeping with the empty data. The shapes vary
// (0x0, 1x0, 0x1, 0x3) because only the element count is to matter: a 1x0 list paired with a 0x1
// list agrees at zero pairs, and the target comes back unchanged.
Value emptyList(mwSize rows, mwSize columns) { return Value::uint32s({rows, columns}, {}); }

// The double whose upper and lower 32 bits are given: read as an index list
// it holds the positions low, high.
double bits(uint32_t high, uint32_t low) {
    // The upper half is widened before the shift, since shifting a 32-bit value by 32 is
    // undefined. The shift binds tighter than the OR, so bits(2, 1) gives the word
    // 0x0000000200000001. On a little-endian machine the low half comes first in memory, which is
    // why the positions are read as low, then high.
    const uint64_t word = uint64_t{high} << 32 | low;
    double d;
    // Copies the bit pattern. Assigning word to d would convert its numeric value instead, so
    // bits(2, 1) would become 8589934593.0 and its halves would no longer be the positions 1 and
    // 2.
    std::memcpy(&d, &word, sizeof d);
    // The upper halves in use, 2 and 4, leave the exponent bits zero, so the results are tiny
    // subnormals. Adding 1 to one of them rounds to exactly 1.0, whose pattern is
    // 0x3FF0000000000000. That is how one increment of element 1 replaces positions 1 and 2 with 0
    // and 0x3FF00000 in the case where the list is the target.
    return d;
}

// Carries no input number, as it concerns the call as a whole. It comes before each other refusal:
// three inputs to scatterSum are refused with it even when the first is a cell array or a list
// holds position 9 for three elements.
const Raised kArgs = raised(catalogue::kArgumentCount);
// Covers weights as well as lists: each must have as many elements as the target list. The
// comparison precedes the look at the data, so a cell target with lists of one and two positions
// is still refused for its counts. No pair has been applied by then, so the target keeps its
// values.
const Raised kCounts = raised(catalogue::kCountMismatch);
// Raised in the middle of the work, so the target stated with it holds the pairs already done.
// Adding {5, 6} at positions 1, 2, 3 to {1, 2, 3} gives 6 and 8, then fails on source position 3,
// leaving {6, 8, 3}. scatterSumScaled works on a copy, so its input 1 stays as it was even when
// pair 2 fails.
const Raised kBounds = raised(catalogue::kOutOfBounds);
// `input` counts from 1 in the call's argument order. What decides is the number of bytes and not
// the class: three uint8 elements hold 3 bytes where three positions need 12. A 1x1 double list
// has 8 bytes for the 4 needed, so the case with such lists states no refusal and is left to the
// reference.
Raised shortList(int input) { return raised(catalogue::kShortList, input); }
// The counterpart for arrays read as doubles: a 1x4 single array holds 16 bytes where 32 are
// needed, and a 10x10 sparse array with 3 stored values falls short of its 100 elements. The
// number depends on the plug-in: the H values are input 5 of scatterDeductProduct but input 6 of
// scatterDeductScaledProduct, where the weights take place 5.
Raised shortValues(int input) { return raised(catalogue::kShortValues, input); }

// Takes a function that builds the inputs rather than the inputs themselves, so the arrays are
// made when the case asks for them and not while the table is being filled. This matters because
// five of the six plug-ins write into input 1. Without `stated` the case is held to the
// reference's prediction alone; with it, the outcome written in the table has to match too.
Case make(const char* name, const char* file, std::function<Values()> inputs,
          std::optional<Stated> stated = std::nullopt) {
    // Each case of this table passes the same 1 here, so a case that needs another value has to
    // call caseOf itself.
    return caseOf(name, file, 1, std::move(inputs), std::move(stated));
}

// A result of an in-place member: the target after the call, handed back.
Stated updated(const std::vector<double>& target) { return givesInPlace({r(target)}, target); }

// For cases in which a caller's array shares input 1. The in-place update must then not reach that
// other array, and a write to it counts as a difference. In sum_shared_target the call turns {1,
// 2} into {6, 7}, while the sharing array has to stay {1, 2}. It takes and returns the case by
// value, so it can wrap a make() call inside the table.
Case shared(Case c) {
    c.sharesInputOne = true;
    return c;
}

// `first` and `second` count from 0, unlike the input numbers in refusals: 0 and 2 mean inputs 1
// and 3. In sum_target_is_source the r({0}) built for input 3 is thus not what the source list
// reads. Pair 1 gives t(1) = 1 + 2 = 3, and pair 2 reads that new value, t(2) = 2 + 3 = 5. A
// separate copy of the source would give 3 there.
Case sameArray(Case c, int first, int second) {
    c.sameArray = std::make_pair(first, second);
    return c;
}

}  // namespace

// Fills the table in three steps: the cases that fit any process, the huge sparse ones where
// mwSize is wide enough, then the help-example mark on both. The input builders are stored in the
// returned cases and run after this function has ended, so they must capture the constants below
// by value ([=]). A capture by reference would dangle.
std::vector<Case> scatterCases() {
    // 2^53, from where doubles are 2 apart. 2^53 + 1 is a tie that rounds to even, back to 2^53,
    // so three separate increments leave the element unchanged. Collecting the repeats first and
    // adding 3 at once would give 9007199254740996, which the stated {two53, 2} and {two53, 1}
    // rule out.
    const double two53 = 9007199254740992.0;
    // 2^-30 is small enough that its square, 2^-60, is lost when added to 1, yet 1 + 2^-30 and 1 +
    // 3 * 2^-30 are exact doubles. The expected values built from it therefore carry no rounding
    // of their own.
    const double tiny = std::ldexp(1.0, -30);
    // Tells a separately rounded product from a fused multiply-add. p * p is 1 + 2^-29 + 2^-60 and
    // rounds to 1 + 2^-29, so -1 + p * p must be exactly 2^-29; a fused operation would keep the
    // extra 2^-60. With a weight of p as well, the second product rounds to 1 + 3 * 2^-30, and 1
    // minus that is the stated -3 * tiny.
    const double p = 1 + tiny;
    // The cases built with this constant state no outcome and rest on the reference. The overflow
    // case names the limit directly, as its builder captures nothing: 1e308 * 10 is already
    // infinite before the weight 0.1 applies, so the target becomes -inf. Applying the weight
    // first would end near -1e308.
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The smallest positive double. Adding -0.0 must leave it as it is, so arithmetic that flushes
    // subnormals to zero would show in sum_specials. In decrement_specials, subtracting 1 from it
    // rounds to -1.
    const double sub = std::numeric_limits<double>::denorm_min();
    // The largest position a uint32 list can hold. One more wraps to 0 in 32 bits, and read as a
    // signed number it is -1, so a bounds test using either could let it through. In the decrement
    // case pair 1 still applies, 2 - 1 = 1, before this position is refused: {1, 1, 3}.
    const uint32_t big = 0xFFFFFFFFu;
    // The usual three-element array, built anew at each call. A case that uses it for both target
    // and source therefore gets two arrays and not one shared between them; sharing is asked for
    // only through sameArray() and shared(). It captures nothing, so the copies held by the
    // builders stay valid.
    const auto t = [] { return r({1, 2, 3}); };

    // Inputs run target, target list, source, source list, with the weights fifth for
    // scatterSumScaled. The deducting pair takes J and its list, then H and its list; the scaled
    // one puts the weights before H. For deduct_scaled_product_over_several_pairs: t(2) = 2 - (4 *
    // 3) * 2 = -22, t(1) = 1 - (0.25 * 5) * 0.5 = 0.375, then t(2) = -22 + 0.25 * 5 = -20.75. The
    // order of the pairs shows whenever a target position repeats.
    std::vector<Case> cases = {
        // ---- results -------------------------------------------------------
        // t(2) = 1.5 + 0, t(2) = 2.5 + 1.5, t(1) = 4 + 0
        make("sum_repeats_a_target_position_in_list_order", "scatterSum",
             [] { return Values{r({0, 0}), l({2, 2, 1}), r({1.5, 2.5, 4}), l({1, 2, 3})}; },
             updated({4, 4})),
        make("sum_row_list_against_column_list", "scatterSum",
             [] { return Values{r({1, 2, 3}), l({3, 1, 2}), Value::column({10, 20, 30}),
                                lc({1, 2, 3})}; },
             updated({21, 32, 13})),
        make("sum_column_target_and_list", "scatterSum",
             [] { return Values{Value::column({1, 2}), l({1, 2, 2}), r({10, 20, 30}),
                                lc({3, 2, 1})}; },
             givesInPlace({Value::column({31, 32})}, {31, 32})),
        make("sum_last_element_of_each_array", "scatterSum",
             [] { return Values{Value::doubles({2, 2}, {0, 0, 0, 7}), l({4}),
                                r({0, 0, 0, 0, 0.5}), l({5})}; },
             givesInPlace({Value::doubles({2, 2}, {0, 0, 0, 7.5})}, {0, 0, 0, 7.5})),
        make("sum_last_element_of_a_matrix", "scatterSum",
             [] { return Values{Value::doubles({2, 2}), l({4}), Value::scalar(7), l({1})}; },
             givesInPlace({Value::doubles({2, 2}, {0, 0, 0, 7})}, {0, 0, 0, 7})),
        // Ten pairs: t(1) = 1 + 3 + 5 + 7 + 9, t(2) = 2 + 4 + 6 + 8 + 10
        make("sum_ten_pairs", "scatterSum",
             [] { return Values{r({0, 0}), l({1, 2, 1, 2, 1, 2, 1, 2, 1, 2}),
                                r({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}),
                                l({1, 2, 3, 4, 5, 6, 7, 8, 9, 10})}; },
             updated({25, 30})),
        make("sum_empty_lists_change_nothing", "scatterSum",
             [] { return Values{r({1, 2}), emptyList(0, 0), r({}), emptyList(1, 0)}; },
             updated({1, 2})),
        make("sum_empty_lists_of_other_shapes", "scatterSum",
             [] { return Values{r({1, 2, 3}), emptyList(1, 0), Value::scalar(5),
                                emptyList(0, 1)}; },
             updated({1, 2, 3})),
        make("sum_specials", "scatterSum",
             [=] { return Values{r({nan, inf, -inf, sub}), l({1, 2, 3, 4}),
                                 r({-inf, inf, sub, -0.0}), l({2, 1, 3, 4})}; }),
        make("increment_rounds_each_addition_on_its_own", "scatterIncrement",
             [=] { return Values{r({two53, 1}), l({1, 1, 1, 2})}; }, updated({two53, 2})),
        make("increment_two_to_53_thrice", "scatterIncrement",
             [=] { return Values{r({two53, 0}), l({1, 1, 1, 2})}; }, updated({two53, 1})),
        make("increment_twice", "scatterIncrement",
             [] { return Values{r({5, 7}), l({2, 2})}; }, updated({5, 9})),
        // Ten pairs over three elements: three, three and four ones.
        make("increment_ten_pairs", "scatterIncrement",
             [] { return Values{r({0, 0, 0}), l({1, 2, 3, 1, 2, 3, 1, 2, 3, 3})}; },
             updated({3, 3, 4})),
        make("increment_nd_target", "scatterIncrement",
             [] { return Values{Value::doubles({2, 2, 2}, {1, 2, 3, 4, 5, 6, 7, 8}), l({8, 1, 5})}; },
             givesInPlace({Value::doubles({2, 2, 2}, {2, 2, 3, 4, 6, 6, 7, 9})},
                          {2, 2, 3, 4, 6, 6, 7, 9})),
        make("increment_empty_list", "scatterIncrement",
             [] { return Values{r({1}), emptyList(0, 3)}; }, updated({1})),
        make("decrement_twice", "scatterDecrement",
             [] { return Values{r({5}), l({1, 1})}; }, updated({3})),
        make("decrement_position_1_twice", "scatterDecrement",
             [] { return Values{r({5, 0}), l({1, 1})}; }, updated({3, 0})),
        make("decrement_once", "scatterDecrement",
             [] { return Values{r({5, 7}), l({1})}; }, updated({4, 7})),
        // Nine pairs, the ninth on element 2.
        make("decrement_nine_pairs", "scatterDecrement",
             [] { return Values{r({5, 7}), l({1, 1, 1, 1, 1, 1, 1, 1, 2})}; }, updated({-3, 6})),
        make("decrement_specials", "scatterDecrement",
             [=] { return Values{r({inf, nan, sub}), l({1, 2, 3})}; }),
        make("decrement_empty_list", "scatterDecrement",
             [] { return Values{r({1}), emptyList(0, 0)}; }, updated({1})),
        // t(1) = 20 * 0.5 + 1, t(2) = 10 * 2 + 1, t(1) = 10 * 1 + 11
        make("sum_scaled_adds_weighted_source_values_into_a_copy", "scatterSumScaled",
             [] { return Values{r({1, 1}), l({1, 2, 1}), r({10, 20}), l({2, 1, 1}),
                                r({0.5, 2, 1})}; },
             givesInPlace({r({21, 21})}, {1, 1})),
        make("sum_scaled_rounds_the_product_before_the_addition", "scatterSumScaled",
             [=] { return Values{r({-1}), l({1}), r({p}), l({1}), r({p})}; },
             givesInPlace({r({std::ldexp(1.0, -29)})}, {-1})),
        make("sum_scaled_empty_lists_and_weights", "scatterSumScaled",
             [] { return Values{r({1, 2}), l({}), r({5}), l({}), r({})}; },
             givesInPlace({r({1, 2})}, {1, 2})),
        make("sum_scaled_empty_lists_of_other_shapes", "scatterSumScaled",
             [] { return Values{r({1, 2}), emptyList(0, 0), r({1}), emptyList(0, 1),
                                Value::doubles({0, 0})}; },
             givesInPlace({r({1, 2})}, {1, 2})),
        // 10 - 4 * 2, then 2 - 0.5 * 3
        make("deduct_product_in_list_order", "scatterDeductProduct",
             [] { return Values{r({10}), l({1, 1}), r({2, 3}), l({1, 2}), r({0.5, 4}), l({2, 1})}; },
             updated({0.5})),
        make("deduct_product_rounds_the_product_before_the_subtraction", "scatterDeductProduct",
             [=] { return Values{r({1}), l({1}), r({p}), l({1}), r({p}), l({1})}; },
             updated({-std::ldexp(1.0, -29)})),
        make("deduct_product_empty_lists_change_nothing", "scatterDeductProduct",
             [] { return Values{r({1, 2}), l({}), r({5}), emptyList(0, 0), r({3}), l({})}; },
             updated({1, 2})),
        make("deduct_scaled_product_h_times_j_overflows_before_the_weight",
             "scatterDeductScaledProduct",
             [] { return Values{r({0}), l({1}), r({10}), l({1}), r({0.1}), r({1e308}), l({1})}; },
             updated({-std::numeric_limits<double>::infinity()})),
        make("deduct_scaled_product_rounds_both_products_on_their_own",
             "scatterDeductScaledProduct",
             [=] { return Values{r({1}), l({1}), r({p}), l({1}), r({p}), r({p}), l({1})}; },
             updated({-3 * tiny})),
        make("deduct_scaled_product_empty_lists_and_weights", "scatterDeductScaledProduct",
             [] { return Values{r({1, 2}), l({}), r({5}), l({}), r({}), r({3}), emptyList(0, 0)}; },
             updated({1, 2})),
        make("deduct_scaled_product_over_several_pairs", "scatterDeductScaledProduct",
             [] { return Values{r({1, 2}), l({2, 1, 2}), r({3, 5}), l({1, 2, 2}),
                                r({2, 0.5, -1}), r({0.25, 4}), l({2, 1, 1})}; },
             updated({1 - 5 * 0.25 * 0.5, 2 - 4 * 3 * 2 + 5 * 0.25})),
        // g(1) = 1 - (4 * 3) * 0.5, g(2) = 1 - (8 * 2) * 2
        make("deduct_scaled_product_each_pair_its_weight", "scatterDeductScaledProduct",
             [] { return Values{r({1, 1}), l({1, 2}), r({2, 3}), l({2, 1}), r({0.5, 2}),
                                r({4, 8}), l({1, 2})}; },
             updated({-5, -31})),
        // t(2) = 2 - (0.25 * 3) * 2, t(1) = 1 - (4 * 5) * 0.5
        make("deduct_scaled_product_two_pairs", "scatterDeductScaledProduct",
             [] { return Values{r({1, 2}), l({2, 1}), r({3, 5}), l({1, 2}), r({2, 0.5}),
                                r({0.25, 4}), l({1, 2})}; },
             updated({-9, 0.5})),
        make("deduct_scaled_product_weights", "scatterDeductScaledProduct",
             [] { return Values{r({1, 1}), l({2, 1}), r({2, 3}), l({2, 1}), r({0.5, 0.25}),
                                r({4, 8}), l({1, 2})}; },
             updated({-3, -5})),
        make("deduct_scaled_product_repeated", "scatterDeductScaledProduct",
             [] { return Values{r({1}), l({1, 1, 1}), r({3}), l({1, 1, 1}), r({1, 2, 3}),
                                r({2}), l({1, 1, 1})}; }),

        // ---- input counts, whatever the inputs hold -------------------------
        make("sum_with_3_inputs", "scatterSum", [=] { return Values{t(), l({9}), t()}; },
             refusesLeaving(kArgs, {1, 2, 3})),
        make("sum_with_5_inputs", "scatterSum",
             [=] { return Values{t(), l({1}), t(), l({1}), t()}; }, refusesLeaving(kArgs, {1, 2, 3})),
        make("sum_with_no_inputs", "scatterSum", [] { return Values{}; }, refuses(kArgs)),
        make("increment_with_1_input", "scatterIncrement", [=] { return Values{t()}; },
             refusesLeaving(kArgs, {1, 2, 3})),
        make("increment_with_3_inputs", "scatterIncrement",
             [=] { return Values{t(), l({1}), t()}; }, refusesLeaving(kArgs, {1, 2, 3})),
        make("decrement_with_3_inputs", "scatterDecrement",
             [=] { return Values{t(), l({1}), t()}; }, refusesLeaving(kArgs, {1, 2, 3})),
        make("decrement_with_no_inputs", "scatterDecrement", [] { return Values{}; },
             refuses(kArgs)),
        make("sum_scaled_with_4_inputs", "scatterSumScaled",
             [=] { return Values{t(), l({1}), t(), l({1})}; }, refusesLeaving(kArgs, {1, 2, 3})),
        make("deduct_product_with_7_inputs", "scatterDeductProduct",
             [=] { return Values{t(), l({1}), t(), l({1}), t(), l({1}), t()}; },
             refusesLeaving(kArgs, {1, 2, 3})),
        make("deduct_scaled_product_with_6_inputs", "scatterDeductScaledProduct",
             [=] { return Values{t(), l({1}), t(), l({1}), t(), t()}; },
             refusesLeaving(kArgs, {1, 2, 3})),

        // ---- element counts, before input 1 is unshared ---------------------
        make("sum_2_against_3_positions", "scatterSum",
             [=] { return Values{t(), l({1, 2}), t(), l({1, 2, 3})}; },
             refusesLeaving(kCounts, {1, 2, 3})),
        make("sum_scaled_lists_differ", "scatterSumScaled",
             [=] { return Values{t(), l({1}), t(), l({1, 2}), r({1, 2})}; },
             refusesLeaving(kCounts, {1, 2, 3})),
        make("sum_scaled_weights_differ_though_the_lists_agree", "scatterSumScaled",
             [=] { return Values{t(), l({1, 2}), t(), l({1, 2}), r({1})}; },
             refusesLeaving(kCounts, {1, 2, 3})),
        make("deduct_product_j_list_differs", "scatterDeductProduct",
             [=] { return Values{t(), l({1}), t(), l({1, 1}), t(), l({1})}; },
             refusesLeaving(kCounts, {1, 2, 3})),
        make("deduct_product_h_list_differs", "scatterDeductProduct",
             [=] { return Values{t(), l({1}), t(), l({1}), t(), l({1, 1})}; },
             refusesLeaving(kCounts, {1, 2, 3})),
        make("deduct_scaled_product_weights_differ", "scatterDeductScaledProduct",
             [=] { return Values{t(), l({1}), t(), l({1}), r({1, 1}), t(), l({1})}; },
             refusesLeaving(kCounts, {1, 2, 3})),
        make("deduct_scaled_product_weights_differ_from_three_h_positions",
             "scatterDeductScaledProduct",
             [=] { return Values{t(), l({1}), t(), l({1}), r({1, 1}), t(), l({1, 1, 1})}; },
             refusesLeaving(kCounts, {1, 2, 3})),
        make("deduct_scaled_product_h_list_differs", "scatterDeductScaledProduct",
             [=] { return Values{t(), l({1}), t(), l({1}), r({1}), t(), l({})}; },
             refusesLeaving(kCounts, {1, 2, 3})),
        make("deduct_scaled_product_h_list_longer", "scatterDeductScaledProduct",
             [=] { return Values{t(), l({1}), t(), l({1}), Value::scalar(1), t(), l({1, 1})}; },
             refusesLeaving(kCounts, {1, 2, 3})),

        // ---- bounds, pair by pair: the pairs before the failing one applied --
        make("sum_target_position_0", "scatterSum",
             [=] { return Values{t(), l({0}), t(), l({1})}; }, refusesLeaving(kBounds, {1, 2, 3})),
        make("sum_target_beyond", "scatterSum",
             [=] { return Values{t(), l({4}), t(), l({1})}; }, refusesLeaving(kBounds, {1, 2, 3})),
        make("sum_source_beyond", "scatterSum",
             [=] { return Values{t(), l({1}), r({1, 2}), l({3})}; },
             refusesLeaving(kBounds, {1, 2, 3})),
        make("sum_zero_target_position_at_pair_2", "scatterSum",
             [=] { return Values{t(), l({1, 0, 2}), t(), l({1, 1, 1})}; },
             refusesLeaving(kBounds, {2, 2, 3})),
        make("sum_source_position_one_past_its_bound_at_pair_3", "scatterSum",
             [=] { return Values{t(), l({1, 2, 3}), r({5, 6}), l({1, 2, 3})}; },
             refusesLeaving(kBounds, {6, 8, 3})),
        make("sum_position_0_at_pair_1", "scatterSum",
             [] { return Values{r({0, 0}), l({0, 2, 1}), r({1.5, 2.5, 4}), l({1, 2, 3})}; },
             refusesLeaving(kBounds, {0, 0})),
        make("sum_largest_position", "scatterSum",
             [=] { return Values{r({1}), l({big}), r({1}), l({1})}; }, refusesLeaving(kBounds, {1})),
        make("increment_beyond", "scatterIncrement",
             [=] { return Values{t(), l({1, 4})}; }, refusesLeaving(kBounds, {2, 2, 3})),
        make("increment_position_one_past_the_bound", "scatterIncrement",
             [=] { return Values{t(), l({3, 4})}; }, refusesLeaving(kBounds, {1, 2, 4})),
        make("increment_position_0_at_pair_1", "scatterIncrement",
             [] { return Values{r({5, 7}), l({0, 2})}; }, refusesLeaving(kBounds, {5, 7})),
        make("increment_zero_position_at_pair_2", "scatterIncrement",
             [] { return Values{r({1, 2}), l({1, 0, 2})}; }, refusesLeaving(kBounds, {2, 2})),
        make("decrement_position_0", "scatterDecrement",
             [=] { return Values{t(), l({0})}; }, refusesLeaving(kBounds, {1, 2, 3})),
        make("decrement_zero_position_first", "scatterDecrement",
             [=] { return Values{t(), l({0, 1})}; }, refusesLeaving(kBounds, {1, 2, 3})),
        make("decrement_2_to_32_minus_1", "scatterDecrement",
             [=] { return Values{t(), l({2, big})}; }, refusesLeaving(kBounds, {1, 1, 3})),
        make("sum_scaled_source_beyond", "scatterSumScaled",
             [=] { return Values{t(), l({1}), t(), l({4}), Value::scalar(1)}; },
             refusesLeaving(kBounds, {1, 2, 3})),
        make("sum_scaled_zero_position_at_pair_2", "scatterSumScaled",
             [] { return Values{r({1, 2}), l({1, 0}), r({1}), l({1, 1}), r({1, 1})}; },
             refusesLeaving(kBounds, {1, 2})),
        make("sum_scaled_position_0_at_pair_1", "scatterSumScaled",
             [] { return Values{r({1, 1}), l({0, 2, 1}), r({10, 20}), l({2, 1, 1}),
                                r({0.5, 2, 1})}; },
             refusesLeaving(kBounds, {1, 1})),
        make("deduct_product_position_0_at_pair_1", "scatterDeductProduct",
             [] { return Values{r({10}), l({0, 1}), r({2, 3}), l({1, 2}), r({0.5, 4}), l({2, 1})}; },
             refusesLeaving(kBounds, {10})),
        make("deduct_product_largest_j_position", "scatterDeductProduct",
             [=] { return Values{r({1}), l({1}), r({1}), l({big}), r({1}), l({1})}; },
             refusesLeaving(kBounds, {1})),
        make("deduct_scaled_product_h_beyond", "scatterDeductScaledProduct",
             [=] { return Values{t(), l({1}), t(), l({1}), Value::scalar(1), t(), l({4})}; },
             refusesLeaving(kBounds, {1, 2, 3})),
        make("deduct_scaled_product_h_position_past_its_bound", "scatterDeductScaledProduct",
             [=] { return Values{t(), l({1, 1}), t(), l({1, 1}), r({1, 1}), r({2}), l({1, 2})}; },
             refusesLeaving(kBounds, {-1, 2, 3})),
        make("deduct_scaled_product_j_position_zero", "scatterDeductScaledProduct",
             [=] { return Values{t(), l({3}), t(), l({0}), r({1}), t(), l({1})}; },
             refusesLeaving(kBounds, {1, 2, 3})),
        make("deduct_scaled_product_position_0_at_pair_1", "scatterDeductScaledProduct",
             [] { return Values{r({1, 2}), l({0, 1}), r({3, 5}), l({1, 2}), r({2, 0.5}),
                                r({0.25, 4}), l({1, 2})}; },
             refusesLeaving(kBounds, {1, 2})),

        // ---- inputs whose data is smaller than the reading assumes ----------
        make("increment_uint8_target_list", "scatterIncrement",
             [] { return Values{r({1, 2}), Value::numeric(mxUINT8_CLASS, {1, 3})}; },
             refusesLeaving(shortList(2), {1, 2})),
        make("sum_int16_source_list", "scatterSum",
             [] { return Values{r({1, 2}), l({1, 1}), r({1, 2}),
                                Value::numeric(mxINT16_CLASS, {2, 1})}; },
             refusesLeaving(shortList(4), {1, 2})),
        make("sum_uint8_lists", "scatterSum",
             [] {
                 // Three elements match the three of the other list, so the count test passes and
                 // the size test is what refuses the call: 3 bytes where 12 are needed.
                 Value a = Value::numeric(mxUINT8_CLASS, {1, 3});
                 // The length is in bytes and equals the element count only because uint8 elements
                 // take one byte each; another class or shape needs it changed too. Each element
                 // becomes 1, a position within both the target and the one-element source, so the
                 // element values themselves give no cause for a bounds refusal.
                 std::memset(a.data(), 1, 3);
                 Value b = a;
                 // Both lists are too short, and the stated refusal names input 2: lists are
                 // tested in argument order and the first one to fail is reported. Input 4 is
                 // named only where the list in input 2 passes, as in sum_int16_source_list.
                 return Values{r({1, 2}), a, r({3}), b};
             },
             refusesLeaving(shortList(2), {1, 2})),
        make("decrement_single_target", "scatterDecrement",
             [] { return Values{Value::numeric(mxSINGLE_CLASS, {1, 4}), l({1})}; },
             refuses(shortValues(1))),
        make("deduct_product_single_h_values", "scatterDeductProduct",
             [] { return Values{r({1, 2}), l({1}), r({1, 2}), l({1}),
                                Value::numeric(mxSINGLE_CLASS, {3, 1}), l({1})}; },
             refusesLeaving(shortValues(5), {1, 2})),
        make("sum_scaled_int32_weights", "scatterSumScaled",
             [] { return Values{r({1, 2}), l({1}), r({1, 2}), l({1}),
                                Value::numeric(mxINT32_CLASS, {1, 1})}; },
             refusesLeaving(shortValues(5), {1, 2})),
        make("sum_scaled_single_weights", "scatterSumScaled",
             [] { return Values{r({1}), l({1}), r({1}), l({1}),
                                Value::numeric(mxSINGLE_CLASS, {1, 1})}; },
             refusesLeaving(shortValues(5), {1})),
        make("deduct_scaled_product_uint16_weights", "scatterDeductScaledProduct",
             [] { return Values{r({1, 2}), l({1}), r({1, 2}), l({1}),
                                Value::numeric(mxUINT16_CLASS, {1, 1}), r({1, 2}), l({1})}; },
             refusesLeaving(shortValues(5), {1, 2})),
        make("sum_sparse_source_with_fewer_stored_values_than_elements", "scatterSum",
             [] { return Values{r({1, 2}), l({1}), Value::sparse(10, 10, 3), l({1})}; },
             refusesLeaving(shortValues(3), {1, 2})),
        make("deduct_scaled_product_logical_j_list", "scatterDeductScaledProduct",
             [] { return Values{r({1, 2}), l({1}), r({1, 2}),
                                Value::numeric(mxLOGICAL_CLASS, {1, 1}), r({1}), r({1, 2}),
                                l({1})}; },
             refusesLeaving(shortList(4), {1, 2})),

        // ---- the checking order --------------------------------------------
        make("count_before_everything", "scatterSum",
             [] { return Values{Value::cell({1, 1}), l({1}), r({1, 2})}; }, refuses(kArgs)),
        make("element_counts_before_data", "scatterSum",
             [] { return Values{Value::cell({1, 2}), l({1}), r({1, 2}), l({1, 1})}; },
             refuses(kCounts)),
        make("value_arrays_before_lists", "scatterSum",
             [] { return Values{r({1, 2}), Value::numeric(mxUINT8_CLASS, {1, 1}),
                                Value::cell({1, 2}), l({1})}; },
             refusesLeaving(raised(catalogue::kNotElementData, 3), {1, 2})),
        make("lists_in_order", "scatterSum",
             [] { return Values{r({1, 2}), l({1}), r({1, 2}), Value::numeric(mxINT16_CLASS, {1, 1})}; },
             refusesLeaving(shortList(4), {1, 2})),
        make("weights_after_the_lists", "scatterSumScaled",
             [] { return Values{r({1, 2}), l({1}), r({1, 2}), l({1}),
                                Value::numeric(mxSINGLE_CLASS, {1, 1})}; },
             refusesLeaving(shortValues(5), {1, 2})),
        make("unavailable_data_after_the_size_test", "scatterIncrement",
             [] { return Values{Value::unavailable(mxDOUBLE_CLASS, {1, 2}), l({1})}; },
             refuses(raised(catalogue::kUnavailable, 1))),
        make("h_values_of_deduct_scaled_product_are_input_6", "scatterDeductScaledProduct",
             [] { return Values{r({1, 2}), l({1}), r({1, 2}), l({1}), r({1}),
                                Value::numeric(mxINT32_CLASS, {1, 2}), l({1})}; },
             refusesLeaving(shortValues(6), {1, 2})),
        // pair 1: 10 - 4 * 2 = 2; pair 2: J position 3 is past J's 2 elements
        make("deduct_product_bounds_failure_keeps_the_earlier_pairs", "scatterDeductProduct",
             [] { return Values{r({10}), l({1, 1}), r({2, 3}), l({1, 3}), r({0.5, 4}), l({2, 1})}; },
             refusesLeaving(kBounds, {2})),

        // ---- inputs the fuzzers start from, judged by the reference ---------
        make("sum_double_lists", "scatterSum",
             [] { return Values{r({1, 2}), Value::doubles({1, 1}), r({3}), Value::doubles({1, 1})}; }),
        make("sum_struct_source", "scatterSum",
             [] { return Values{r({1, 2}), l({1}), Value::structure({1, 2}, 2), l({1})}; }),
        shared(make("sum_unavailable_target", "scatterSum",
                    [] { return Values{Value::unavailable(mxDOUBLE_CLASS, {2147483648u, 1}), l({1}),
                                       r({1}), l({1})}; })),
        shared(make("sum_shared_target", "scatterSum",
                    [] { return Values{r({1, 2}), l({2, 1}), r({5}), l({1, 1})}; },
                    updated({6, 7}))),
        // Input 3 is input 1: each pair reads the source as the pairs before
        // it left the target.
        sameArray(make("sum_target_is_source", "scatterSum",
                       [] { return Values{r({1, 2}), l({1, 2}), r({0}), l({2, 1})}; }),
                  0, 2),
        shared(make("increment_shared", "scatterIncrement",
                    [] { return Values{r({1, 2}), l({2})}; }, updated({1, 3}))),
        shared(make("increment_cell_target", "scatterIncrement",
                    [] { return Values{Value::cell({1, 3}), l({1})}; })),
        make("increment_function_handle_list", "scatterIncrement",
             [] { return Values{r({1, 2}), Value::functionHandle()}; }),
        make("increment_unavailable_list", "scatterIncrement",
             [] { return Values{r({1, 2}), Value::unavailable(mxUINT32_CLASS, {1, 2})}; }),
        // The target read as its own index list (positions 1, 2, 3, 4): the
        // first update turns the second position into 0x3FF00000, out of
        // bounds, so the call fails at pair 2 with pair 1 applied.
        sameArray(make("increment_list_is_target", "scatterIncrement",
                       [] { return Values{r({bits(2, 1), bits(4, 3), 0, 0}), l({1})}; }),
                  0, 1),
        sameArray(make("decrement_list_is_target", "scatterDecrement",
                       [] { return Values{r({1}), l({1})}; }),
                  0, 1),
        shared(make("decrement_shared", "scatterDecrement",
                    [] { return Values{r({1, 2}), l({2, 2})}; }, updated({1, 0}))),
        shared(make("sum_scaled_shared", "scatterSumScaled",
                    [] { return Values{r({1, 2}), l({2}), r({1}), l({1}), r({3})}; },
                    givesInPlace({r({1, 5})}, {1, 2}))),
        make("sum_scaled_object_weights", "scatterSumScaled",
             [] { return Values{r({1}), l({1}), r({1}), l({1}), Value::object()}; }),
        make("deduct_product_diagnostic", "scatterDeductProduct",
             [] { return Values{r({1, 2, 3}), l({4}), r({1, 2, 3, 4}), l({1}),
                                r({1, 2, 3, 4, 5}), l({1})}; }),
        shared(make("deduct_product_shared", "scatterDeductProduct",
                    [] { return Values{r({1, 2}), l({2, 1}), r({3}), l({1, 1}), r({2}), l({1, 1})}; },
                    updated({-5, -4}))),
        make("deduct_product_unavailable_h", "scatterDeductProduct",
             [] { return Values{r({1}), l({1}), r({1}), l({1}),
                                Value::unavailable(mxDOUBLE_CLASS, {3, 1}), l({1})}; }),
        shared(make("deduct_scaled_product_shared", "scatterDeductScaledProduct",
                    [] { return Values{r({1, 2}), l({2}), r({3}), l({1}), r({1}), r({2}), l({1})}; },
                    updated({1, -4}))),
    };
    // Sparse arrays of more than 2^32 elements: only a 64-bit process has them.
    if (sizeof(mwSize) >= 8) {
        // The element counts are 2^32, 65537 * 65536 = 4295032832 and 2^32. Cut to 32 bits they
        // would be 0, 65536 and 0, so a count held in a narrower type would make these arrays look
        // empty or far smaller than they are. None of the three states an outcome; the reference
        // judges them. The size test around them is an ordinary if, so the builders must still
        // compile where mwSize has 32 bits.
        const std::vector<Case> huge = {
            make("sum_huge_sparse_target", "scatterSum",
                 [] {
                     // The shift is done in uint64_t because shifting a 32-bit mwSize by 32 would
                     // be undefined. The cast makes the narrowing explicit for such a build, where
                     // the value would be 0 but the branch is not taken. The H array below can
                     // shift mwSize itself, as 2^31 still fits in 32 unsigned bits.
                     const mwSize rows = static_cast<mwSize>(uint64_t{1} << 32);
                     // Two stored values stand for 2^32 elements, so the case needs little memory
                     // although a full array of doubles would take 32 GiB. Position 1 is within
                     // the target's bounds, which leaves the gap between element count and stored
                     // data as the point of the case.
                     return Values{sparseHolding(rows, 1, {7, 8}), l({1}), r({1}), l({1})};
                 }),
            make("increment_huge_sparse", "scatterIncrement",
                 [] { return Values{sparseHolding(65537, 65536, {1, 2}), l({1, 2})}; }),
            make("deduct_product_huge_sparse_h", "scatterDeductProduct",
                 [] { return Values{r({1}), l({1}), r({2}), l({1}),
                                    sparseHolding(mwSize{1} << 31, 2, {3}), l({1})}; }),
        };
        // Added before the loop below, so that it visits these cases as well and sets their
        // helpExample too. They go at the end, leaving the order of the other cases the same in
        // every process.
        cases.insert(cases.end(), huge.begin(), huge.end());
    }
    // The examples of the help texts (help/).
    for (Case& c : cases)
        c.helpExample = c.name == "sum_repeats_a_target_position_in_list_order" ||
                        c.name == "increment_two_to_53_thrice" ||
                        c.name == "decrement_position_1_twice" ||
                        c.name == "sum_scaled_adds_weighted_source_values_into_a_copy" ||
                        c.name == "deduct_product_in_list_order" ||
                        c.name == "deduct_scaled_product_each_pair_its_weight";
    // The marks set above go by exact name, one case for each of the six plug-ins. Renaming one of
    // those cases without changing its string in the loop clears its mark, and neither the
    // compiler nor this function would report it.
    return cases;
}

}  // namespace velmora::cases
