// The two page products' cases: pagePremultiply, Y(p, j) = J(p) * H(p, j),
// and pageCongruence, Y(p, j) = J(p)' * H(p, j) * J(p), H a stack of pages of
// b symmetric n x n blocks of which only the lower triangles are read.
#include "case_table.h"

#include "page_failures.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace velmora::cases {

namespace {

namespace catalogue = velmora::pages;
using Values = std::vector<Value>;
using reference::raised;

constexpr const char* kLeft = "pagePremultiply";
constexpr const char* kTwoSided = "pageCongruence";

// Sizes no array of them can hold an element: rows beyond what 64-bit BLAS
// integers and the size type take, on no page. A 32-bit process has no such
// sizes: its table leaves these cases out.
constexpr bool kSizesBeyond32Bits = sizeof(mwSize) >= 8;
constexpr mwSize kHuge = static_cast<mwSize>(uint64_t{1} << 62);
constexpr mwSize kBeyondBlas = static_cast<mwSize>(uint64_t{1} << 63);

mwSize elementCount(const Dims& dims) {
    mwSize count = 1;
    for (mwSize d : dims) count *= d;
    return count;
}

// Doubles 1, 2, ..., 7, 1, 2, ... : the data of a refused call, which no
// check reads.
Value filled(const Dims& dims) {
    std::vector<double> values(elementCount(dims));
    for (size_t k = 0; k < values.size(); ++k) values[k] = 1.0 + static_cast<double>(k % 7);
    return Value::doubles(dims, values);
}

// first, first + step, first + 2 step, ... in column-major order.
Value counting(const Dims& dims, double first, double step = 1) {
    std::vector<double> values(elementCount(dims));
    for (size_t k = 0; k < values.size(); ++k) values[k] = first + step * static_cast<double>(k);
    return Value::doubles(dims, values);
}

Value ofClass(mxClassID classId, const Dims& dims, bool complex = false) {
    return Value::numeric(classId, dims, complex);
}

Value empty(const Dims& dims) { return Value::doubles(dims); }

const Stated kCount = refuses(raised(catalogue::kArgumentCount));
const Stated kType = refuses(raised(catalogue::kType));
const Stated kComplexity = refuses(raised(catalogue::kComplexity));
const Stated kStorage = refuses(raised(catalogue::kStorage));
const Stated kDimensions = refuses(raised(catalogue::kDimensions));
const Stated kPages = refuses(raised(catalogue::kPageCount));
const Stated kUnavailable = refuses(raised(catalogue::kUnavailable));

// The result of dimensions `dims` with `values`.
Stated result(const Dims& dims, std::vector<double> values = {}) {
    return gives({Value::doubles(dims, values)});
}

Case make(const char* name, const char* file, std::function<Values()> inputs,
          std::optional<Stated> stated = std::nullopt, int nlhs = 1) {
    return caseOf(name, file, nlhs, std::move(inputs), std::move(stated));
}

// The same call of both products, with the same outcome.
void both(std::vector<Case>& cases, const char* name, const std::function<Values()>& inputs,
          const std::optional<Stated>& stated, int nlhs = 1) {
    cases.push_back(make(name, kLeft, inputs, stated, nlhs));
    cases.push_back(make(name, kTwoSided, inputs, stated, nlhs));
}

// The same call of both products, with an outcome of each.
void each(std::vector<Case>& cases, const char* name, const std::function<Values()>& inputs,
          const std::optional<Stated>& left, const std::optional<Stated>& twoSided) {
    cases.push_back(make(name, kLeft, inputs, left));
    cases.push_back(make(name, kTwoSided, inputs, twoSided));
}

}  // namespace

std::vector<Case> pageCases() {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double sub = std::numeric_limits<double>::denorm_min();
    const double largest = std::numeric_limits<double>::max();
    // 6 x 3 x 4 blocks with 3 x 3 x 4 multipliers suit both products: most
    // refusals break one check of this call, or several to show which check
    // comes first.
    const auto H = [] { return filled({6, 3, 4}); };
    const auto J = [] { return filled({3, 3, 4}); };

    std::vector<Case> cases;
    const auto add = [&](Case c) { cases.push_back(std::move(c)); };

    // ---- results worked out by hand ---------------------------------------
    // Block 1 of page 1 is [1 2; 2 4]: the 9 above the diagonal is never read.
    // Y(:, :, 1) = [1 1] * [1 2; 2 4] = [3 6]; Y(:, :, 2) = [1 0] * [2 1; 1 3].
    add(make("help_example_two_pages", kLeft,
             [] { return Values{Value::doubles({2, 2, 2}, {1, 2, 9, 4, 2, 1, 0, 3}),
                                Value::doubles({1, 2, 2}, {1, 1, 1, 0})}; },
             result({1, 2, 2}, {3, 6, 2, 1})));
    cases.back().helpExample = true;
    // [1 1] * [1 2; 2 4]; the 9 above the diagonal is never read
    add(make("upper_triangle_never_read", kLeft,
             [] { return Values{Value::doubles({2, 2}, {1, 2, 9, 4}), Value::row({1, 1})}; },
             result({1, 2}, {3, 6})));
    // [1 1] * [1 2; 2 4]; the NaN above the diagonal is never read
    add(make("nan_above_the_diagonal_never_read", kLeft,
             [=] { return Values{Value::doubles({2, 2}, {1, 2, nan, 4}), Value::row({1, 1})}; },
             result({1, 2}, {3, 6})));
    // two pages of 1 x 1 blocks: 3 * 2, 0.5 * 4
    add(make("pages_of_one_by_one_blocks", kLeft,
             [] { return Values{Value::doubles({1, 1, 2}, {2, 4}),
                                Value::doubles({1, 1, 2}, {3, 0.5})}; },
             result({1, 1, 2}, {6, 2})));
    // Blocks [1 2; 2 4] and [2 1; 1 3]: [1 1] * block * [1; 1] sums each; the
    // 7 above the diagonal is never read.
    add(make("help_example_two_blocks", kTwoSided,
             [] { return Values{Value::doubles({4, 2}, {1, 2, 2, 1, 7, 4, 0, 3}),
                                Value::column({1, 1})}; },
             result({2, 1}, {9, 7})));
    cases.back().helpExample = true;
    // general path: [1 1] * [1 2; 2 4] * [1; 1]; the 7 is never read
    add(make("general_path_upper_triangle_never_read", kTwoSided,
             [] { return Values{Value::doubles({2, 2}, {1, 2, 7, 4}), Value::column({1, 1})}; },
             result({1, 1}, {9})));
    // the same with a NaN above the diagonal
    add(make("nan_above_the_diagonal_never_read", kTwoSided,
             [=] { return Values{Value::doubles({2, 2}, {1, 2, nan, 4}), Value::column({1, 1})}; },
             result({1, 1}, {9})));
    // scalar path: 5 * 5 * [2; 3]
    add(make("scalar_path", kTwoSided,
             [] { return Values{Value::column({2, 3}), Value::scalar(5)}; },
             result({2, 1}, {50, 75})));
    // rank-one path: [1 2]' * 2 * [1 2], then with 3
    add(make("rank_one_path", kTwoSided,
             [] { return Values{Value::column({2, 3}), Value::row({1, 2})}; },
             result({4, 2}, {2, 4, 3, 6, 4, 8, 6, 12})));
    // two pages of 1 x 1 blocks: 2 * 3 * 3, 4 * 0.5 * 0.5
    add(make("pages_of_one_by_one_blocks", kTwoSided,
             [] { return Values{Value::doubles({1, 1, 2}, {2, 4}),
                                Value::doubles({1, 1, 2}, {3, 0.5})}; },
             result({1, 1, 2}, {18, 1})));

    // ---- empty results: their dimensions, nothing formed -------------------
    each(cases, "pages_of_nothing", [] { return Values{empty({6, 3, 0}), empty({5, 3, 0})}; },
         result({10, 3, 0}), kDimensions);
    // No rows: no pages for the left product; J's 0 rows are not H's 3
    // columns for the two-sided one.
    each(cases, "no_pages", [] { return Values{empty({0, 3, 4}), empty({0, 3, 4})}; },
         result({0, 3, 0}), kDimensions);
    if (kSizesBeyond32Bits)
        both(cases, "huge_rows_on_no_pages",
             [] { return Values{empty({kHuge, 1, 0}), empty({1, 1, 0})}; }, result({kHuge, 1, 0}));
    add(make("general_path_on_no_pages", kTwoSided,
             [] { return Values{empty({6, 3, 0}), empty({3, 2, 0})}; }, result({4, 2, 0})));
    add(make("no_rows_and_multipliers_without_columns", kTwoSided,
             [] { return Values{empty({0, 3, 4}), empty({3, 0, 4})}; }, result({0, 0, 0})));
    add(make("scalar_path_on_no_pages", kTwoSided,
             [] { return Values{empty({5, 1, 0}), empty({1, 1, 0})}; }, result({5, 1, 0})));
    add(make("rank_one_path_on_no_pages", kTwoSided,
             [] { return Values{empty({5, 1, 0}), empty({1, 3, 0})}; }, result({15, 3, 0})));

    // ---- results judged by the reference ----------------------------------
    add(make("two_blocks_on_four_pages", kLeft, [] {
        std::vector<double> j(60);
        for (int i = 0; i < 60; ++i) j[i] = (i % 2 ? -i : i) / 7.0;
        return Values{counting({6, 3, 4}, 1), Value::doubles({5, 3, 4}, j)};
    }));
    add(make("pages_over_two_dimensions", kLeft,
             [] { return Values{counting({6, 3, 2, 2}, 0), counting({5, 3, 4}, 0)}; }));
    add(make("one_page", kLeft, [] { return Values{counting({6, 3}, 0), counting({5, 3}, 0)}; }));
    add(make("specials", kLeft, [=] {
        return Values{Value::doubles({2, 2}, {inf, sub, 0, -0.0}), Value::row({nan, 1e308})};
    }));
    add(make("general_path_on_four_pages", kTwoSided,
             [] { return Values{counting({6, 3, 4}, 1), counting({3, 2, 4}, 0, 1.0 / 3)}; }));
    add(make("scalar_path_on_seven_pages", kTwoSided,
             [] { return Values{counting({5, 1, 7}, 0), counting({1, 1, 7}, 0)}; }));
    add(make("rank_one_path_on_seven_pages", kTwoSided,
             [] { return Values{counting({5, 1, 7}, 0), counting({1, 3, 7}, 0)}; }));
    // 0 * (J * J), J * J overflowing to Inf: NaN.
    add(make("square_of_the_multiplier_overflows", kTwoSided,
             [=] { return Values{Value::scalar(0), Value::scalar(largest)}; }));
    both(cases, "square_blocks_on_three_pages",
         [] { return Values{counting({4, 2, 3}, -5, 0.5), counting({2, 2, 3}, 3, -0.25)}; },
         std::nullopt);

    // ---- input and output counts, whatever the inputs hold -----------------
    both(cases, "no_output_requested", [=] { return Values{H(), J()}; }, kCount, 0);
    both(cases, "two_outputs_requested", [=] { return Values{H(), J()}; }, kCount, 2);
    both(cases, "one_input", [=] { return Values{H()}; }, kCount);
    both(cases, "no_input", [] { return Values{}; }, kCount);
    both(cases, "three_inputs", [=] { return Values{H(), J(), filled({1, 1})}; }, kCount);
    both(cases, "count_before_type",
         [=] { return Values{ofClass(mxSINGLE_CLASS, {6, 3, 4}), J()}; }, kCount, 0);

    // ---- classes, complexity, storage, in that order ------------------------
    both(cases, "single_input_1", [=] { return Values{ofClass(mxSINGLE_CLASS, {6, 3, 4}), J()}; },
         kType);
    both(cases, "int32_input_2", [=] { return Values{H(), ofClass(mxINT32_CLASS, {3, 3, 4})}; },
         kType);
    both(cases, "uint32_input_1", [=] { return Values{ofClass(mxUINT32_CLASS, {6, 3, 4}), J()}; },
         kType);
    both(cases, "logical_input_2",
         [=] { return Values{H(), ofClass(mxLOGICAL_CLASS, {3, 3, 4})}; }, kType);
    both(cases, "cell_input_1", [] { return Values{Value::cell({2, 2}), filled({2, 2})}; }, kType);
    both(cases, "complex_single_input_1_type_first",
         [=] { return Values{ofClass(mxSINGLE_CLASS, {6, 3, 4}, true), J()}; }, kType);
    both(cases, "type_of_input_2_before_complexity_of_input_1",
         [=] { return Values{Value::complexDoubles({6, 3, 4}), ofClass(mxINT8_CLASS, {3, 3, 4})}; },
         kType);
    add(make("single_input_2_before_complexity_of_input_1", kLeft,
             [] { return Values{Value::complexDoubles({4, 2, 2}),
                                ofClass(mxSINGLE_CLASS, {3, 2, 2})}; },
             kType));
    both(cases, "complex_input_1", [=] { return Values{Value::complexDoubles({6, 3, 4}), J()}; },
         kComplexity);
    both(cases, "complex_input_2", [=] { return Values{H(), Value::complexDoubles({3, 3, 4})}; },
         kComplexity);
    both(cases, "complexity_before_shape",
         [=] { return Values{Value::complexDoubles({7, 3}), J()}; }, kComplexity);
    both(cases, "complexity_before_storage",
         [] { return Values{sparseHolding(6, 3, {1, 2}), Value::complexDoubles({3, 3})}; },
         kComplexity);
    both(cases, "sparse_input_1",
         [] { return Values{sparseHolding(6, 3, {1, 2}), filled({3, 3})}; }, kStorage);
    both(cases, "sparse_input_2",
         [] { return Values{filled({6, 3}), sparseHolding(3, 3, {1, 2})}; }, kStorage);
    both(cases, "storage_before_shape",
         [] { return Values{sparseHolding(7, 3, {1, 2}), filled({3, 3})}; }, kStorage);

    // ---- dimensions ---------------------------------------------------------
    both(cases, "rows_of_input_1_not_a_multiple_of_its_columns",
         [] { return Values{filled({7, 3}), filled({3, 3})}; }, kDimensions);
    both(cases, "rows_not_a_multiple_with_multipliers_of_five_rows",
         [] { return Values{filled({7, 3}), filled({5, 3})}; }, kDimensions);
    add(make("rows_of_a_matrix_not_a_multiple_of_its_columns", kLeft,
             [] { return Values{filled({5, 2}), filled({3, 2})}; }, kDimensions));
    both(cases, "fewer_rows_than_columns", [] { return Values{filled({2, 3}), filled({3, 3})}; },
         kDimensions);
    both(cases, "input_1_without_columns", [] { return Values{empty({6, 0}), empty({0, 0})}; },
         kDimensions);
    both(cases, "input_1_without_columns_and_rows",
         [] { return Values{empty({0, 0}), empty({0, 0})}; }, kDimensions);
    both(cases, "both_inputs_without_columns", [] { return Values{empty({3, 0}), empty({3, 0})}; },
         kDimensions);
    both(cases, "input_1_without_columns_several_pages",
         [=] { return Values{empty({6, 0, 4}), J()}; }, kDimensions);
    both(cases, "shape_before_page_count",
         [] { return Values{filled({7, 3, 4}), filled({3, 3})}; }, kDimensions);
    // J's 2 columns (left) or 5 rows (two-sided) are not H's 3 columns.
    both(cases, "multipliers_of_five_by_two",
         [=] { return Values{H(), filled({5, 2, 4})}; }, kDimensions);
    add(make("rows_of_input_2_differ", kTwoSided,
             [=] { return Values{H(), filled({2, 3, 4})}; }, kDimensions));
    // J has 3 columns (left) or rows (two-sided), the blocks 2
    add(make("multiplier_columns_are_not_the_block_size", kLeft,
             [] { return Values{empty({4, 2, 2}), empty({2, 3, 2})}; }, kDimensions));
    add(make("multiplier_rows_are_not_the_block_size", kTwoSided,
             [] { return Values{empty({4, 2, 2}), empty({3, 2, 2})}; }, kDimensions));
    if (kSizesBeyond32Bits) {
        both(cases, "rows_of_input_1_beyond_a_blas_integer",
             [] { return Values{empty({kBeyondBlas, 1, 0}), empty({1, 1, 0})}; }, kDimensions);
        // b * r (left) or b * m (two-sided) rows: 2^65.
        add(make("rows_of_the_result_beyond_the_size_type", kLeft,
                 [] { return Values{empty({kHuge, 1, 0}), empty({8, 1, 0})}; }, kDimensions));
        add(make("rows_of_the_result_beyond_the_size_type", kTwoSided,
                 [] { return Values{empty({kHuge, 1, 0}), empty({1, 8, 0})}; }, kDimensions));
        // 2^63 rows
        add(make("rows_of_the_result_beyond_a_blas_integer", kLeft,
                 [] { return Values{empty({kHuge, 1, 0}), empty({2, 1, 0})}; }, kDimensions));
    }

    // ---- page counts, after the dimensions ----------------------------------
    both(cases, "one_page_of_input_2_for_four", [=] { return Values{H(), filled({3, 3})}; },
         kPages);
    // Left: one page of J for four; two-sided: J's 5 rows are not 3.
    each(cases, "one_page_of_five_by_three_for_four",
         [=] { return Values{H(), filled({5, 3})}; }, kPages, kDimensions);
    both(cases, "five_pages_of_input_2_for_four", [=] { return Values{H(), filled({3, 3, 5})}; },
         kPages);
    both(cases, "six_pages_over_two_dimensions_for_four",
         [] { return Values{filled({6, 3, 2, 2}), filled({3, 3, 2, 3})}; }, kPages);
    add(make("one_page_of_input_2_for_two", kTwoSided,
             [] { return Values{empty({4, 2, 2}), empty({2, 3})}; }, kPages));
    both(cases, "input_1_with_no_rows_has_no_pages",
         [=] { return Values{empty({0, 3, 4}), J()}; }, kPages);
    // Left: H has no pages for J's four; two-sided: J's 5 rows are not 3.
    each(cases, "input_1_with_no_rows_for_five_by_three_pages",
         [] { return Values{empty({0, 3, 4}), filled({5, 3, 4})}; }, kPages, kDimensions);
    // Left: J of no rows has no pages; two-sided: J's 0 rows are not 3.
    each(cases, "input_2_with_no_rows_has_no_pages",
         [=] { return Values{H(), empty({0, 3, 4})}; }, kPages, kDimensions);
    // Left: J's 0 columns are not 3; two-sided: J of no columns has no pages.
    each(cases, "input_2_with_no_columns_has_no_pages",
         [=] { return Values{H(), empty({3, 0, 4})}; }, kDimensions, kPages);
    // The general path's call with J 3 x 2 x 4 is refused by the left
    // product, whose J must have 3 columns.
    add(make("multipliers_of_three_by_two_on_four_pages", kLeft,
             [] { return Values{counting({6, 3, 4}, 1), counting({3, 2, 4}, 0, 1.0 / 3)}; },
             kDimensions));

    // ---- data the host cannot produce, after every check of the shapes ------
    both(cases, "unavailable_input_2",
         [] { return Values{filled({2, 2}), Value::unavailable(mxDOUBLE_CLASS, {2, 2})}; },
         kUnavailable);
    add(make("unavailable_multipliers_on_two_pages", kLeft,
             [] { return Values{empty({4, 2, 2}), Value::unavailable(mxDOUBLE_CLASS, {3, 2, 2})}; },
             kUnavailable));
    return cases;
}

}  // namespace velmora::cases
