// collocationResidual's cases.
#include "case_table.h"

#include "collocation_failures.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace velmora::cases {

namespace {

namespace catalogue = velmora::collocation;
using Values = std::vector<Value>;
using reference::raised;

constexpr const char* kFile = "collocationResidual";

Value r(const std::vector<double>& values) { return Value::row(values); }
Value zeros(const Dims& dims) { return Value::doubles(dims); }

// A matrix written row by row, stored column-major.
Value fromRows(const std::vector<std::vector<double>>& rows) {
    const size_t m = rows.size(), n = m ? rows[0].size() : 0;
    std::vector<double> values(m * n);
    for (size_t i = 0; i < m; ++i)
        for (size_t k = 0; k < n; ++k) values[i + k * m] = rows[i][k];
    return Value::doubles({m, n}, values);
}

// Values that differ everywhere, so an element taken from the wrong row,
// column or step shows.
std::vector<double> pattern(size_t count, double scale) {
    std::vector<double> v(count);
    for (size_t i = 0; i < count; ++i) v[i] = scale * std::sin(0.37 * double(i) + scale);
    return v;
}

// The trajectory of the help's example and what it gives:
// X = [0 1 3; 1 1 0], F = [1 2 2; 0 -1 0.5], h = [0.5 0.25]:
// S = [3 4; -1 -0.5], D = [1 - 1.5, 2 - 1; 0 + 0.5, -1 + 0.125]
Value workedX() { return fromRows({{0, 1, 3}, {1, 1, 0}}); }
Value workedF() { return fromRows({{1, 2, 2}, {0, -1, 0.5}}); }
Value workedH() { return r({0.5, 0.25}); }
Values worked() { return {workedX(), workedF(), workedH()}; }
Value workedD() { return fromRows({{-0.5, 1}, {0.5, -0.875}}); }
Value workedS() { return fromRows({{3, 4}, {-1, -0.5}}); }

const Raised kArgs = raised(catalogue::kArgumentCount);
const Raised kRows = raised(catalogue::kDerivativeRows);
const Raised kColumns = raised(catalogue::kDerivativeColumns);
const Raised kSteps = raised(catalogue::kStepCount);

Case make(std::string name, int nlhs, std::function<Values()> inputs,
          std::optional<Stated> stated = std::nullopt) {
    return caseOf(std::move(name), kFile, nlhs, std::move(inputs), std::move(stated));
}

// One state over two time steps, where the grouping and the rounding of each
// operation decide the result: a fused multiply-add or another grouping of the
// terms gives a different double.
Case arithmetic(const char* name, double x0, double x1, double f0, double f1, double h,
                double defect, double sum) {
    return make(name, 2, [=] { return Values{r({x0, x1}), r({f0, f1}), Value::scalar(h)}; },
                gives({Value::scalar(defect), Value::scalar(sum)}));
}

// Empty sizes: outputs of the shape the sizes give, nothing to compute.
Case empty(const char* name, const Dims& states, const Dims& steps, const Dims& outputs) {
    return make(name, 2,
                [=] {
                    return Values{Value::doubles(states, pattern(states[0] * states[1], 1)),
                                  Value::doubles(states, pattern(states[0] * states[1], 2)),
                                  Value::doubles(steps, pattern(steps[0] * steps[1], 3))};
                },
                gives({zeros(outputs), zeros(outputs)}));
}

// Inputs whose data hold fewer doubles than their size: refused, naming the
// input, before any output exists. One per input and kind of narrow data.
void addShortData(std::vector<Case>& cases) {
    const char* const roles[] = {"states", "states_dot", "step_sizes"};
    const Dims shapes[] = {{2, 4}, {2, 4}, {1, 3}};
    struct Narrow {
        const char* kind;
        std::function<Value(const Dims&)> make;
    };
    const Narrow narrow[] = {
        // Of the same values as the states a full array would hold: the
        // class alone refuses them.
        {"single",
         [](const Dims& d) {
             Value v = Value::numeric(mxSINGLE_CLASS, d);
             auto* data = static_cast<float*>(v.data());
             for (size_t i = 0; i < v.elements(); ++i) data[i] = float(i + 1);
             return v;
         }},
        {"int32", [](const Dims& d) { return Value::numeric(mxINT32_CLASS, d); }},
        {"uint16", [](const Dims& d) { return Value::numeric(mxUINT16_CLASS, d); }},
        {"uint8", [](const Dims& d) { return Value::numeric(mxUINT8_CLASS, d); }},
        {"logical", [](const Dims& d) { return Value::numeric(mxLOGICAL_CLASS, d); }},
        {"char", [](const Dims& d) { return Value::numeric(mxCHAR_CLASS, d); }},
        {"sparse_one_stored_value_short",
         [](const Dims& d) { return Value::sparse(d[0], d[1], d[0] * d[1] - 1); }},
        {"sparse_nothing_stored", [](const Dims& d) { return Value::sparse(d[0], d[1], 0); }},
    };
    for (int input = 0; input < 3; ++input)
        for (const Narrow& kind : narrow)
            cases.push_back(make(std::string(kind.kind) + "_" + roles[input], 2,
                                 [=] {
                                     Values in = {zeros(shapes[0]), zeros(shapes[1]),
                                                  zeros(shapes[2])};
                                     in[input] = kind.make(shapes[input]);
                                     return in;
                                 },
                                 refuses(raised(catalogue::kShortData[input]))));
}

// Trajectories of several sizes, judged by the reference, for every output
// count.
void addPatterns(std::vector<Case>& cases) {
    const std::pair<size_t, size_t> sizes[] = {{1, 2}, {3, 5}, {17, 4}, {64, 9}, {5, 33}};
    for (auto [n, N] : sizes)
        for (int nlhs : {0, 1, 2})
            cases.push_back(make("pattern_" + std::to_string(n) + "_by_" + std::to_string(N) +
                                     "_with_" + std::to_string(nlhs) + "_outputs",
                                 nlhs, [n = n, N = N] {
                                     return Values{Value::doubles({n, N}, pattern(n * N, 3.0)),
                                                   Value::doubles({n, N}, pattern(n * N, 0.7)),
                                                   Value::column(pattern(N - 1, 0.1))};
                                 }));
}

}  // namespace

std::vector<Case> collocationCases() {
    const double third = 1.0 / 3.0;
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double sub = std::numeric_limits<double>::denorm_min();

    std::vector<Case> cases = {
        // ---- results -------------------------------------------------------
        make("worked_example", 2, worked, gives({workedD(), workedS()})),
        // Only the defects when one output is asked for, and when none is.
        make("defects_alone", 1, worked, gives({workedD()})),
        make("defects_when_no_output_is_asked_for", 0, worked, gives({workedD()})),
        make("step_sizes_as_a_column", 2,
             [] { return Values{workedX(), workedF(), Value::column({0.5, 0.25})}; },
             gives({workedD(), workedS()})),
        // One state over five time steps, F zero: D(k) = 1 - 0 * h(k), the step
        // sizes 2 x 2.
        make("step_sizes_as_a_matrix", 2,
             [] { return Values{r({1, 2, 3, 4, 5}), zeros({1, 5}),
                                Value::doubles({2, 2}, {1, 2, 3, 4})}; },
             gives({r({1, 1, 1, 1}), r({0, 0, 0, 0})})),
        // (1e16 + 2 - 1e16) - 1 = 1; 1e16 + 2 - (1e16 + 1) gives 0 or 2.
        arithmetic("state_difference_before_the_product", 1e16, 1e16 + 2, 0.5, 0.5, 1, 1, 1),
        // third * 3 rounds to 1 exactly; fused, 1 - third * 3 is about -5.55e-17.
        arithmetic("product_rounded_before_the_subtraction", 0, 1, third, 0, 3, 0, third),
        // the whole sum times h, no factor 1/2
        arithmetic("step_times_the_whole_sum", 0, 10, 1, 3, 2, 2, 4),
        arithmetic("infinite_states_give_nan", inf, inf, 0, 0, 1, nan, 0),
        arithmetic("nan_derivative_propagates", 0, 1, nan, 0, 1, nan, nan),
        // S = [-sub + sub, 1e308 - sub] = [+0, 1e308]; D = [(Inf - NaN) - 0 * 1e308,
        // (-Inf - Inf) - 1e308 * NaN] = [NaN, NaN].
        make("specials", 2,
             [=] { return Values{r({nan, inf, -inf}), r({sub, -sub, 1e308}), r({1e308, nan})}; },
             gives({r({nan, nan}), r({0, 1e308})})),
        empty("one_time_step_and_0_by_0_steps", {3, 1}, {0, 0}, {3, 0}),
        empty("one_time_step_and_1_by_0_steps", {3, 1}, {1, 0}, {3, 0}),
        empty("one_time_step_and_0_by_1_steps", {2, 1}, {0, 1}, {2, 0}),
        empty("no_states", {0, 4}, {1, 3}, {0, 3}),
        empty("no_states_and_one_time_step", {0, 1}, {0, 0}, {0, 0}),

        // ---- what holds one double per element is read ----------------------
        // Complex: its real parts.
        make("complex_states", 2,
             [] {
                 Value X = Value::complexDoubles({2, 3});
                 const Value real = workedX();
                 std::memcpy(X.pr(), real.pr(), 6 * sizeof(double));
                 return Values{X, workedF(), workedH()};
             },
             gives({workedD(), workedS()})),
        // 64-bit integers: their bits, all 0 here, so F reads as zeros.
        make("int64_states_dot_of_zero_bits", 2,
             [] { return Values{workedX(), Value::numeric(mxINT64_CLASS, {2, 3}), workedH()}; },
             gives({fromRows({{1, 2}, {0, -1}}), zeros({2, 2})})),
        // Integers holding the bits of F's doubles give F's result: no conversion.
        make("int64_states_dot_holding_the_bits_of_doubles", 2,
             [] {
                 Value F = Value::numeric(mxINT64_CLASS, {2, 3});
                 std::memcpy(F.data(), workedF().pr(), 6 * sizeof(double));
                 return Values{workedX(), F, workedH()};
             },
             gives({workedD(), workedS()})),
        make("uint64_states_dot_holding_the_bits_of_doubles", 2,
             [] {
                 Value F = Value::numeric(mxUINT64_CLASS, {2, 3});
                 std::memcpy(F.data(), workedF().pr(), 6 * sizeof(double));
                 return Values{workedX(), F, workedH()};
             },
             gives({workedD(), workedS()})),
        // Sparse storage with room for every element.
        make("sparse_step_sizes_storing_every_element", 2,
             [] {
                 Value h = Value::sparse(1, 2, 2);
                 h.pr()[0] = 0.5;
                 h.pr()[1] = 0.25;
                 return Values{workedX(), workedF(), h};
             },
             gives({workedD(), workedS()})),

        // ---- checks, in their order ------------------------------------------
        make("no_inputs", 2, [] { return Values{}; }, refuses(kArgs)),
        make("two_inputs", 2, [] { return Values{zeros({2, 3}), zeros({2, 3})}; }, refuses(kArgs)),
        make("four_inputs", 2,
             [] { return Values{zeros({1, 1}), zeros({1, 1}), zeros({0, 0}), zeros({1, 1})}; },
             refuses(kArgs)),
        make("four_inputs_sizes_wrong_too", 2,
             [] { return Values{zeros({2, 3}), zeros({4, 1}), zeros({1, 7}), zeros({1, 1})}; },
             refuses(kArgs)),
        // F has 3 rows, X 2
        make("derivatives_of_other_rows", 2,
             [] { return Values{zeros({2, 3}), zeros({3, 3}), r({1, 1})}; }, refuses(kRows)),
        make("rows_and_columns_differ_rows_first", 2,
             [] { return Values{zeros({2, 3}), zeros({3, 2}), r({1, 1})}; }, refuses(kRows)),
        make("rows_columns_and_step_count_differ_rows_first", 2,
             [] { return Values{zeros({2, 3}), zeros({3, 4}), zeros({1, 9})}; }, refuses(kRows)),
        make("columns_differ", 2,
             [] { return Values{zeros({2, 3}), zeros({2, 4}), zeros({1, 2})}; },
             refuses(kColumns)),
        make("columns_and_step_count_differ_columns_first", 2,
             [] { return Values{zeros({2, 3}), zeros({2, 4}), zeros({1, 5})}; },
             refuses(kColumns)),
        make("one_step_size_too_many", 2,
             [] { return Values{zeros({2, 3}), zeros({2, 3}), zeros({1, 3})}; }, refuses(kSteps)),
        make("one_step_size_too_few", 2,
             [] { return Values{zeros({2, 3}), zeros({2, 3}), zeros({1, 1})}; }, refuses(kSteps)),
        make("no_time_steps_and_no_step_sizes", 2,
             [] { return Values{zeros({2, 0}), zeros({2, 0}), zeros({0, 0})}; }, refuses(kSteps)),
        make("no_time_steps_and_one_step_size", 2,
             [] { return Values{zeros({2, 0}), zeros({2, 0}), zeros({1, 1})}; }, refuses(kSteps)),
        // The size checks come before the data checks.
        make("cell_states_of_other_columns_sizes_first", 2,
             [] { return Values{Value::cell({2, 3}), zeros({2, 4}), zeros({1, 2})}; },
             refuses(kColumns)),
        make("single_states_of_other_rows_sizes_first", 2,
             [] { return Values{Value::numeric(mxSINGLE_CLASS, {2, 4}), zeros({3, 4}),
                                zeros({1, 3})}; },
             refuses(kRows)),
        // N = 0 and step sizes of 3 x (2^64 - 1) / 3 elements (one stored): m + 1
        // wraps to 0 = N and the size checks pass, but the data hold one double.
        make("step_count_wrapping_to_no_time_steps", 2,
             [] { return Values{zeros({2, 0}), zeros({2, 0}),
                                Value::sparse(3, std::numeric_limits<size_t>::max() / 3, 1)}; },
             refuses(raised(catalogue::kShortData[2]))),
        make("cell_states", 2,
             [] { return Values{Value::cell({2, 3}), zeros({2, 3}), zeros({1, 2})}; },
             refuses(raised(catalogue::kNotElementData[0]))),
        make("function_handle_step_sizes", 2,
             [] { return Values{r({1, 2}), r({1, 2}), Value::functionHandle()}; },
             refuses(raised(catalogue::kNotElementData[2]))),
        make("unavailable_states_dot", 2,
             [] { return Values{r({1, 2}), Value::unavailable(mxDOUBLE_CLASS, {1, 2}), r({1})}; },
             refuses(raised(catalogue::kUnavailable[1]))),
        make("unavailable_step_sizes", 2,
             [] { return Values{zeros({2, 3}), zeros({2, 3}),
                                Value::unavailable(mxDOUBLE_CLASS, {1, 2})}; },
             refuses(raised(catalogue::kUnavailable[2]))),
    };
    cases[0].helpExample = true;
    addShortData(cases);
    addPatterns(cases);
    return cases;
}

}  // namespace velmora::cases
