// The nearest-node lookup's cases, in each of its registered builds (the
// plug-in list): the 64-bit Windows build (raises with an identifier, no
// ascent test), the 32-bit Windows build (32-bit counts), the macOS build,
// and the platform default, one of them. Every case runs in every build, its
// outcome stated from that build's traits (grids/grid_builds.h) where the
// builds differ.
#include "case_table.h"

#include "grid_failures.h"
#include "grid_reference.h"

#include <cstdint>
#include <limits>

namespace velmora::cases {

namespace {

namespace catalogue = velmora::grids;
using Values = std::vector<Value>;
using velmora::Failure;

Value r(const std::vector<double>& values) { return Value::row(values); }
Value c(const std::vector<double>& values) { return Value::column(values); }
Value empty(mwSize rows, mwSize columns) { return Value::doubles({rows, columns}); }

const double kNaN = std::numeric_limits<double>::quiet_NaN();
// |2.9 - 3| in double arithmetic.
const double kFar = 0.10000000000000009;
// |1.2 - 1| in double arithmetic.
const double kNear = 0.19999999999999996;
// 2^32 and 2^32 + 1: counts beyond 32 bits (0 and 1 in a 32-bit process,
// whose table leaves out the cases of them).
const mwSize k2To32 = static_cast<mwSize>(uint64_t{1} << 32);
const mwSize kBeyond32 = static_cast<mwSize>((uint64_t{1} << 32) + 1);

using reference::GridBuild;
using reference::RegisteredGridBuild;

// Outputs of grid 2's shape: the positions, and the distances where given.
Stated found(const Dims& shape, std::vector<double> positions,
             std::optional<std::vector<double>> distances = std::nullopt) {
    Values outputs = {Value::doubles(shape, positions)};
    if (distances) outputs.push_back(Value::doubles(shape, *distances));
    return gives(std::move(outputs));
}
Stated row(const std::vector<double>& positions, const std::vector<double>& distances) {
    return found({1, positions.size()}, positions, distances);
}
Stated rowPositions(const std::vector<double>& positions) {
    return found({1, positions.size()}, positions);
}
Stated column(const std::vector<double>& positions, const std::vector<double>& distances) {
    return found({positions.size(), 1}, positions, distances);
}

std::vector<Case> casesOfBuild(const RegisteredGridBuild& registered) {
    const GridBuild& b = registered.build;
    // A catalogue failure as this build raises it: with its identifier or
    // with the message alone.
    const auto refusal = [&b](const Failure& f, int input = 0) {
        return refuses(input ? reference::raisedBy(b, f, input) : reference::raisedBy(b, f));
    };
    // The ascent refusal where this build tests ascent, else what the walk
    // gives on the grids as they are.
    const auto ascent = [&](int input, Stated walked) {
        return b.testsAscent ? refusal(catalogue::kNotAscending, input) : walked;
    };
    // A grid of `count` rows or columns: refused as too large where this
    // build cannot count them, else refused as `otherwise` is.
    const auto counted = [&](uint64_t count, int input, const Failure& otherwise) {
        return refusal(count > b.countMax ? catalogue::kTooLarge : otherwise, input);
    };
    const auto make = [&registered](const char* name, int nlhs, std::function<Values()> inputs,
                                    std::optional<Stated> stated = std::nullopt) {
        return caseOf(name, registered.file, nlhs, std::move(inputs), std::move(stated));
    };
    const auto g0123 = [] { return r({0, 1, 2, 3}); };

    std::vector<Case> cases = {
        // ---- results ------------------------------------------------------
        // G1 = 0 1 2 3, G2 = 0.4 0.5 2.9: 0.4 stays at node 1; 0.5 ties
        // between nodes 1 and 2 and keeps 1; 2.9 walks on to node 4, at
        // 3 - 2.9 rounded.
        make("worked_example_row", 2, [=] { return Values{g0123(), r({0.4, 0.5, 2.9})}; },
             row({1, 1, 4}, {0.4, 0.5, kFar})),
        // Positions go to slot 1 even when no output is asked for; distances
        // only when two are.
        make("worked_example_positions_only", 1,
             [=] { return Values{g0123(), r({0.4, 0.5, 2.9})}; }, rowPositions({1, 1, 4})),
        make("worked_example_no_output", 0,
             [=] { return Values{g0123(), r({0.4, 0.5, 2.9})}; }, rowPositions({1, 1, 4})),
        // The outputs take grid 2's shape.
        make("worked_example_column", 2, [=] { return Values{g0123(), c({0.4, 0.5, 2.9})}; },
             column({1, 1, 4}, {0.4, 0.5, kFar})),
        make("worked_example_column_positions_only", 1,
             [=] { return Values{g0123(), c({0.4, 0.5, 2.9})}; },
             found({3, 1}, {1, 1, 4})),
        make("worked_example_both_columns", 2,
             [] { return Values{c({0, 1, 2, 3}), c({0.4, 0.5, 2.9})}; },
             column({1, 1, 4}, {0.4, 0.5, kFar})),
        make("grid1_as_column", 2, [] { return Values{c({0, 1, 2, 3}), r({0.4, 0.5, 2.9})}; },
             row({1, 1, 4}, {0.4, 0.5, kFar})),
        make("midway_goes_to_lower_node", 2, [=] { return Values{g0123(), Value::scalar(1.5)}; },
             row({2}, {0.5})),
        make("tie_keeps_the_lower_node", 2, [] { return Values{r({0, 2, 4}), r({3})}; },
             row({2}, {1})),
        make("below_first_and_beyond_last", 2, [=] { return Values{g0123(), r({-5, 1.5, 10})}; },
             row({1, 2, 4}, {5, 0.5, 7})),
        make("single_node_grid1", 2, [] { return Values{Value::scalar(5), c({1, 7})}; },
             column({1, 1}, {4, 2})),
        make("single_node_grid1_row_to_place", 2, [] { return Values{r({5}), r({1, 7})}; },
             row({1, 1}, {4, 2})),
        // 1e17 - 0, 1e17 - 1 and 1e17 - 2 round to the same double: the walk
        // stops before the nearer node.
        make("equal_rounded_distances_stop_the_walk", 2,
             [] { return Values{r({0, 1, 2, 1e17}), Value::scalar(1e17)}; }, row({1}, {1e17})),
        make("cursor_never_walks_back", 2, [] { return Values{r({0, 1, 2}), r({1.9, 2.5})}; },
             row({3, 3}, {kFar, 0.5})),
        // A NaN node of grid 2 gets the current match and a NaN distance; the
        // node after it walks on from there.
        make("nan_node_of_grid2_keeps_the_cursor", 2,
             [=] { return Values{g0123(), r({1.2, kNaN, 2.9})}; },
             row({2, 2, 4}, {kNear, kNaN, kFar})),
        make("nan_node_of_grid2_before_2_8", 2,
             [=] { return Values{g0123(), r({1.2, kNaN, 2.8})}; },
             row({2, 2, 4}, {kNear, kNaN, 0.20000000000000018})),
        make("nan_first_in_grid2", 2, [=] { return Values{r({0, 1, 2}), r({kNaN, 1.9})}; },
             row({1, 3}, {kNaN, kFar})),
        make("nan_node_of_grid2_among_three", 2,
             [=] { return Values{r({0, 1, 2}), r({0.5, kNaN, 1.7})}; },
             row({1, 1, 3}, {0.5, kNaN, 0.30000000000000004})),
        // A NaN node of grid 1 stops the walk: no node after it is matched.
        make("nan_node_of_grid1_stops_the_walk", 2,
             [=] { return Values{r({0, kNaN, 2}), r({1.5})}; }, row({1}, {1.5})),
        make("cursor_never_moves_onto_nan_of_grid1", 2,
             [=] { return Values{r({0, kNaN, 2}), r({1.9})}; }, row({1}, {1.9})),
        make("first_node_of_grid1_nan", 2, [=] { return Values{r({kNaN, 1, 2}), r({0.5, 1.5})}; },
             row({1, 1}, {kNaN, kNaN})),
        make("first_node_of_grid1_nan_node_past_the_end", 2,
             [=] { return Values{r({kNaN, 1, 2}), r({0.5, 3})}; }, row({1, 1}, {kNaN, kNaN})),
        make("one_output_only", 1, [=] { return Values{g0123(), r({0.4, 2.9})}; },
             rowPositions({1, 4})),
        make("no_outputs_asked_for", 0, [=] { return Values{g0123(), r({0.4, 2.9})}; },
             rowPositions({1, 4})),
        make("output_count_none", 0, [] { return Values{r({0, 1, 2}), r({0.2, 1.9})}; },
             rowPositions({1, 3})),
        make("output_count_one", 1, [] { return Values{r({0, 1, 2}), r({0.2, 1.9})}; },
             rowPositions({1, 3})),
        make("output_count_two", 2, [] { return Values{r({0, 1, 2}), r({0.2, 1.9})}; },
             row({1, 3}, {0.2, kFar})),
        make("one_node_to_place_no_output", 0, [] { return Values{r({0, 1}), r({0.4})}; },
             rowPositions({1})),
        make("empty_row_grid2", 2, [=] { return Values{g0123(), empty(1, 0)}; },
             row({}, {})),
        make("empty_row_grid2_on_two_nodes", 2, [] { return Values{r({0, 1}), empty(1, 0)}; },
             row({}, {})),
        make("empty_row_grid2_on_nodes_1_2", 2, [] { return Values{r({1, 2}), empty(1, 0)}; },
             row({}, {})),
        make("empty_column_grid2", 2, [=] { return Values{g0123(), empty(0, 1)}; },
             column({}, {})),
        make("empty_column_grid2_on_two_nodes", 2, [] { return Values{r({0, 1}), empty(0, 1)}; },
             column({}, {})),
        make("both_grids_empty", 2, [] { return Values{empty(0, 1), empty(1, 0)}; },
             row({}, {})),
        make("complex_grids_read_their_real_parts", 2,
             [] { return Values{Value::complexDoubles({1, 1}), Value::complexDoubles({1, 1})}; },
             row({1}, {0})),
        // A 1 x 2 x 3 grid 1 is a vector of six nodes; 2.5 ties between the
        // third and the fourth and keeps the third.
        make("nd_grid1", 2,
             [] { return Values{Value::doubles({1, 2, 3}, {0, 1, 2, 3, 4, 5}), r({2.5})}; },
             row({3}, {0.5})),

        // ---- input and output counts ----------------------------------------
        make("three_inputs_three_outputs", 3,
             [] { return Values{Value::scalar(1), Value::scalar(2), Value::scalar(3)}; },
             refusal(catalogue::kArgumentCount)),
        make("three_inputs_three_outputs_grid_first", 3,
             [] { return Values{r({0, 1}), Value::scalar(1), Value::scalar(2)}; },
             refusal(catalogue::kArgumentCount)),
        make("one_input", 1, [] { return Values{Value::scalar(1)}; },
             refusal(catalogue::kArgumentCount)),
        make("one_input_grid", 1, [] { return Values{r({0, 1})}; },
             refusal(catalogue::kArgumentCount)),
        make("three_outputs", 3, [=] { return Values{g0123(), Value::scalar(1)}; },
             refusal(catalogue::kOutputCount)),
        make("three_outputs_two_nodes", 3, [] { return Values{r({0, 1}), r({1})}; },
             refusal(catalogue::kOutputCount)),
        make("three_outputs_one_node", 3, [] { return Values{r({1}), r({1})}; },
             refusal(catalogue::kOutputCount)),

        // ---- classes, then shapes, each input 1 before input 2 ---------------
        make("grid1_not_double", 1,
             [] { return Values{Value::uint32Row({0, 1}), Value::uint32Row({1})}; },
             refusal(catalogue::kNotDouble, 1)),
        make("grid1_single", 1,
             [] {
                 Value g = Value::numeric(mxSINGLE_CLASS, {1, 2});
                 static_cast<float*>(g.data())[1] = 1;
                 return Values{g, Value::scalar(1)};
             },
             refusal(catalogue::kNotDouble, 1)),
        make("grid1_single_two_outputs", 2,
             [] {
                 Value g = Value::numeric(mxSINGLE_CLASS, {1, 2});
                 static_cast<float*>(g.data())[0] = 1;
                 static_cast<float*>(g.data())[1] = 2;
                 return Values{g, r({1})};
             },
             refusal(catalogue::kNotDouble, 1)),
        make("both_grids_of_other_classes", 1,
             [] {
                 Value g1 = Value::numeric(mxINT8_CLASS, {1, 1});
                 static_cast<int8_t*>(g1.data())[0] = 1;
                 Value g2 = Value::numeric(mxCHAR_CLASS, {1, 1});
                 static_cast<uint16_t*>(g2.data())[0] = 'a';
                 return Values{g1, g2};
             },
             refusal(catalogue::kNotDouble, 1)),
        make("grid1_object", 2, [] { return Values{Value::object(), r({1})}; },
             refusal(catalogue::kNotDouble, 1)),
        make("grid2_not_double", 1,
             [=] { return Values{g0123(), Value::numeric(mxSINGLE_CLASS, {1, 2})}; },
             refusal(catalogue::kNotDouble, 2)),
        make("grid2_uint32", 1, [] { return Values{r({0, 1}), Value::uint32Row({1})}; },
             refusal(catalogue::kNotDouble, 2)),
        make("grid2_logical", 2,
             [] {
                 Value g2 = Value::numeric(mxLOGICAL_CLASS, {1, 1});
                 static_cast<unsigned char*>(g2.data())[0] = 1;
                 return Values{r({1}), g2};
             },
             refusal(catalogue::kNotDouble, 2)),
        // Both classes are tested before either shape.
        make("grid2_not_double_and_grid1_matrix", 1,
             [] { return Values{empty(2, 3), Value::numeric(mxINT8_CLASS, {1, 2})}; },
             refusal(catalogue::kNotDouble, 2)),
        make("grid2_single_and_grid1_square", 1,
             [] { return Values{empty(2, 2), Value::numeric(mxSINGLE_CLASS, {1, 2})}; },
             refusal(catalogue::kNotDouble, 2)),
        make("grid1_zero_by_zero", 1, [] { return Values{empty(0, 0), Value::scalar(1)}; },
             refusal(catalogue::kNotVector, 1)),
        make("grid1_zero_by_zero_two_outputs", 2, [] { return Values{empty(0, 0), r({1})}; },
             refusal(catalogue::kNotVector, 1)),
        make("grid1_matrix", 1, [] { return Values{empty(2, 3), empty(2, 3)}; },
             refusal(catalogue::kNotVector, 1)),
        make("grid1_matrix_one_node_to_place", 1,
             [] { return Values{Value::doubles({2, 3}, {1, 2, 3, 4, 5, 6}), Value::scalar(1)}; },
             refusal(catalogue::kNotVector, 1)),
        make("grid1_matrix_two_outputs", 2, [] { return Values{empty(2, 3), r({1})}; },
             refusal(catalogue::kNotVector, 1)),
        make("grid1_square_matrix", 1, [] { return Values{empty(2, 2), empty(2, 2)}; },
             refusal(catalogue::kNotVector, 1)),
        make("grid2_matrix", 1, [=] { return Values{g0123(), empty(2, 3)}; },
             refusal(catalogue::kNotVector, 2)),
        make("grid2_matrix_on_two_nodes", 1,
             [] { return Values{r({0, 1}), Value::doubles({2, 3}, {1, 2, 3, 4, 5, 6})}; },
             refusal(catalogue::kNotVector, 2)),
        make("grid2_zero_by_zero", 1, [=] { return Values{g0123(), empty(0, 0)}; },
             refusal(catalogue::kNotVector, 2)),

        // ---- ascent: refused where tested, else walked as the grids are ------
        make("repeated_node_of_grid1", 2,
             [] { return Values{r({0, 1, 1, 2}), Value::scalar(1.2)}; },
             ascent(1, row({2}, {kNear}))),
        make("repeated_node_of_grid1_on_the_node", 2,
             [] { return Values{r({0, 1, 1, 2}), r({1})}; }, ascent(1, row({2}, {0}))),
        make("repeated_node_of_grid1_one_output", 1,
             [] { return Values{r({0, 1, 1, 2}), Value::scalar(1)}; },
             ascent(1, rowPositions({2}))),
        make("descending_grid1", 2, [] { return Values{r({3, 2, 1, 0}), Value::scalar(0.5)}; },
             ascent(1, row({3}, {0.5}))),
        // Walked: 0.5 is as far from node 2 as from node 1, and the cursor
        // keeps node 1.
        make("two_descending_nodes_one_output", 1,
             [] { return Values{r({1, 0}), r({0.5})}; }, ascent(1, rowPositions({1}))),
        make("backwards_grid2", 2, [=] { return Values{g0123(), r({2.9, 0.4})}; },
             ascent(2, row({4, 4}, {kFar, 2.6}))),
        make("backwards_grid2_one_output", 1, [=] { return Values{g0123(), r({2.9, 0.4})}; },
             ascent(2, rowPositions({4, 4}))),
        make("repeated_node_of_grid2_one_output", 1,
             [] { return Values{r({0, 1}), r({0.5, 0.5})}; }, ascent(2, rowPositions({1, 1}))),
        make("both_out_of_order_grid1_first", 2, [] { return Values{r({1, 0}), r({1, 0})}; },
             ascent(1, row({1, 2}, {0, 0}))),
        // NaN compares false: it passes the ascent test.
        make("nan_passes_the_ascent_test", 2,
             [=] { return Values{r({0, kNaN, 0}), r({kNaN, -1})}; }, row({1, 1}, {kNaN, 1})),

        // ---- storage, counts and empty grid 1 -----------------------------
        make("empty_grid1_non_empty_grid2", 2, [] { return Values{empty(1, 0), r({1})}; },
             refusal(catalogue::kEmptyGrid1)),
        make("empty_grid1_one_output", 1, [] { return Values{empty(1, 0), Value::scalar(1)}; },
             refusal(catalogue::kEmptyGrid1)),
        make("empty_column_grid1", 2, [] { return Values{empty(0, 1), r({1})}; },
             refusal(catalogue::kEmptyGrid1)),
        make("sparse_grid1", 2, [] { return Values{Value::sparse(1, 4, 4), Value::scalar(1)}; },
             refusal(catalogue::kSparse, 1)),
        make("sparse_grid1_holding_one_value", 1,
             [] { return Values{sparseHolding(1, 2, {1}), Value::scalar(1)}; },
             refusal(catalogue::kSparse, 1)),
        make("sparse_grid1_of_three", 1, [] { return Values{Value::sparse(1, 3, 3), r({1})}; },
             refusal(catalogue::kSparse, 1)),
        make("sparse_grid1_holding_two_values", 2,
             [] { return Values{sparseHolding(1, 4, {1, 2}), r({1})}; },
             refusal(catalogue::kSparse, 1)),
        make("sparse_grid2", 2, [=] { return Values{g0123(), Value::sparse(3, 1, 1)}; },
             refusal(catalogue::kSparse, 2)),
        // Data the host cannot produce is refused as out of memory, after the
        // count test of the 32-bit build.
        make("grid2_unavailable", 1,
             [] { return Values{r({0, 1}), Value::unavailable(mxDOUBLE_CLASS, {1, 2})}; },
             refusal(catalogue::kUnavailable, 2)),
    };
    // Counts beyond 32 bits, and 2^31 doubles (16 GB): only a 64-bit process
    // has them.
    if (sizeof(mwSize) >= 8) {
        const std::vector<Case> wide = {
            make("grid2_unavailable_2_to_31_nodes", 2,
                 [] {
                     return Values{r({0, 1}),
                                   Value::unavailable(mxDOUBLE_CLASS, {1, mwSize{1} << 31})};
                 },
                 refusal(catalogue::kUnavailable, 2)),
            make("grid2_beyond_32_bit_counts", 2,
                 [=] { return Values{g0123(), Value::sparse(1, kBeyond32, 1)}; },
                 counted(kBeyond32, 2, catalogue::kSparse)),
            make("grid2_of_2_to_32_columns", 2,
                 [] { return Values{r({1}), sparseHolding(1, k2To32, {1})}; },
                 counted(k2To32, 2, catalogue::kSparse)),
            make("grid1_beyond_32_bit_counts", 2,
                 [] { return Values{Value::sparse(kBeyond32, 1, 1), Value::scalar(1)}; },
                 counted(kBeyond32, 1, catalogue::kSparse)),
            make("grid1_unavailable_beyond_32_bit_counts", 1,
                 [] { return Values{Value::unavailable(mxDOUBLE_CLASS, {1, k2To32}), r({1})}; },
                 counted(k2To32, 1, catalogue::kUnavailable)),
        };
        cases.insert(cases.end(), wide.begin(), wide.end());
    }
    cases[0].helpExample = true;
    return cases;
}

}  // namespace

std::vector<Case> gridCases() {
    std::vector<Case> all;
    for (const RegisteredGridBuild& registered : reference::registeredGridBuilds())
        for (Case& k : casesOfBuild(registered)) all.push_back(std::move(k));
    return all;
}

}  // namespace velmora::cases
