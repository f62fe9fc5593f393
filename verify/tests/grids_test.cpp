// nearestNodeLookup in every build the build registered (the platform
// default and the builds in folders, each by its definitions), through the
// embedded host, and its walk without one.
#include "case_table.h"
#include "double_compare.h"
#include "embedded_host.h"
#include "grid_failures.h"
#include "grid_reference.h"
#include "nearest_node_reference.h"
#include "nearest_node_walk.h"
#include "plugin_calls.h"
#include "run_case.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using namespace velmora::embedded;

namespace {

namespace catalogue = velmora::grids;
using velmora::messageOf;
constexpr const char* kInvalidInput = catalogue::kInvalidInput;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

using velmora::reference::GridBuild;
using velmora::reference::RegisteredGridBuild;

// A registered build of the lookup (the plug-in list), with the traits its
// definitions select (grids/grid_builds.h).
struct BuildInfo {
    std::string name;    // test-name part: its folder, or "default" outside them
    std::string plugin;  // path below the plug-in directory
    GridBuild traits;
};

const std::vector<BuildInfo>& builds() {
    static const std::vector<BuildInfo> all = [] {
        std::vector<BuildInfo> registered;
        for (const RegisteredGridBuild& b : velmora::reference::registeredGridBuilds()) {
            std::string name = b.folder == "." ? "default" : b.folder;
            std::replace(name.begin(), name.end(), '/', '_');
            registered.push_back({name, b.file, b.build});
        }
        return registered;
    }();
    return all;
}

void PrintTo(const BuildInfo& build, std::ostream* os) { *os << build.name; }

const Plugin& plugin(const BuildInfo& build) { return velmora::testing::plugin(build.plugin); }

using velmora::testing::accepted;
using velmora::testing::pointers;
using velmora::testing::sameDoubles;
using velmora::testing::show;

// The texts callers match, stated once: every other check takes them from
// the catalogue the plug-in raises from.
TEST(Messages, AreTheTextsCallersMatch) {
    using velmora::Failure;
    struct Text {
        Failure failure;
        int input;  // the input the message names; 0: none
        std::string identifier, message;
    };
    const std::vector<Text> texts = {
        {catalogue::kArgumentCount, 0, "velmora:InvalidInput",
         "nearestNode needs two input arguments."},
        {catalogue::kOutputCount, 0, "velmora:InvalidInput", "Too many output arguments."},
        {catalogue::kNotDouble, 1, "velmora:InvalidInput",
         "Input argument 1 must be of type double."},
        {catalogue::kNotDouble, 2, "velmora:InvalidInput",
         "Input argument 2 must be of type double."},
        {catalogue::kNotVector, 1, "velmora:InvalidInput", "Input 1 must be a vector."},
        {catalogue::kNotVector, 2, "velmora:InvalidInput", "Input 2 must be a vector."},
        {catalogue::kTooLarge, 1, "velmora:InvalidInput",
         "Input 1 has more nodes than this 32-bit build can count."},
        {catalogue::kTooLarge, 2, "velmora:InvalidInput",
         "Input 2 has more nodes than this 32-bit build can count."},
        {catalogue::kSparse, 1, "velmora:InvalidInput",
         "Input 1 must be a full array, not sparse."},
        {catalogue::kSparse, 2, "velmora:InvalidInput",
         "Input 2 must be a full array, not sparse."},
        {catalogue::kNotAscending, 1, "velmora:InvalidInput",
         "Input 1 must be strictly ascending."},
        {catalogue::kNotAscending, 2, "velmora:InvalidInput",
         "Input 2 must be strictly ascending."},
        {catalogue::kEmptyGrid1, 0, "velmora:InvalidInput",
         "Input 1 must hold at least one node when input 2 is not empty."},
        {catalogue::kUnavailable, 1, "velmora:InternalError",
         "Input 1 could not be expanded into memory by the host."},
        {catalogue::kUnavailable, 2, "velmora:InternalError",
         "Input 2 could not be expanded into memory by the host."},
        {catalogue::kOutOfMemory[0], 0, "velmora:InternalError",
         "Output 1 (positions) could not be created: out of memory."},
        {catalogue::kOutOfMemory[1], 0, "velmora:InternalError",
         "Output 2 (distances) could not be created: out of memory."},
    };
    for (const Text& t : texts) {
        EXPECT_EQ(t.failure.identifier, t.identifier);
        EXPECT_EQ(t.input == 0 ? messageOf(t.failure) : messageOf(t.failure, t.input), t.message);
    }
}

// ---- the lookup's cases (verify/cases/grid_cases.cpp) ------------------------
//
// cases_test holds every case to its reference and its stated outcome; here,
// what the lookup promises of every call, stated or not, and how its builds
// differ.

using velmora::cases::Case;
using velmora::cases::CaseRun;

std::vector<const Case*> lookupCases() {
    static const std::vector<Case> cases = velmora::cases::gridCases();
    std::vector<const Case*> all;
    for (const Case& c : cases) all.push_back(&c);
    return all;
}

const BuildInfo& buildOf(const Case& c) {
    for (const BuildInfo& build : builds())
        if (build.plugin == c.file) return build;
    throw std::invalid_argument("no build of the lookup in " + c.file);
}

std::string caseTestName(const Case& c) { return buildOf(c).name + "_" + c.name; }

class LookupCase : public ::testing::TestWithParam<const Case*> {};

// A refusal: in the build's style (the identifier only in the 64-bit Windows
// build, velmora:InternalError for data the host could not produce), before
// any output slot is written. A result: one array per output asked for (at
// least one), each of rows(g2) rows and numel(g2) / rows(g2) columns (the
// product of g2's other dimensions), the positions whole numbers 1 ...
// numel(g1) and the distances abs(g2(j) - g1(p(j))) bit for bit.
TEST_P(LookupCase, RefusesInItsBuildsStyleOrPlacesEveryNodeOfGrid2) {
    const Case& c = *GetParam();
    const BuildInfo& build = buildOf(c);
    const CaseRun run = velmora::cases::runCase(c, plugin(build));
    const CallResult& r = run.judged.result;
    const std::vector<Value>& inputs = run.inputs.held;
    if (r.failed) {
        const bool unavailable = r.message == messageOf(catalogue::kUnavailable, 1) ||
                                 r.message == messageOf(catalogue::kUnavailable, 2);
        EXPECT_EQ(r.identifier, !build.traits.withIdentifier ? ""
                                : unavailable     ? catalogue::kInternalError
                                                  : kInvalidInput)
            << r.message;
        for (bool written : r.slotWritten) EXPECT_FALSE(written);
        EXPECT_EQ(r.strayArraysFreed, 0u);
        return;
    }
    ASSERT_TRUE(accepted(r));
    ASSERT_EQ(inputs.size(), 2u);
    const std::vector<double> g1 = inputs[0].values(), g2 = inputs[1].values();
    const Dims g2Dims = inputs[1].dims();
    mwSize columns = 1;
    for (size_t d = 1; d < g2Dims.size(); ++d) columns *= g2Dims[d];
    const Dims shape{g2Dims[0], columns};
    const size_t slots = static_cast<size_t>(std::max(c.nlhs, 1));
    ASSERT_EQ(r.outputs.size(), slots);
    for (size_t k = 0; k < slots; ++k) {
        ASSERT_TRUE(r.output(k)) << "output " << k + 1;
        EXPECT_EQ(r.output(k).dims(), shape) << "output " << k + 1;
    }
    const std::vector<double> positions = r.output(0).values();
    ASSERT_EQ(positions.size(), g2.size());
    for (size_t j = 0; j < g2.size(); ++j) {
        const double p = positions[j];
        ASSERT_TRUE(p >= 1 && p <= double(g1.size()) && p == std::floor(p))
            << "node " << j + 1 << " of grid 2 placed at " << p;
        if (slots < 2) continue;
        const double distance = std::fabs(g2[j] - g1[size_t(p) - 1]);
        EXPECT_TRUE(velmora::testing::sameDouble(r.output(1).values().at(j), distance))
            << "node " << j + 1 << " of grid 2";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, LookupCase, ::testing::ValuesIn(lookupCases()),
                         [](const auto& info) { return caseTestName(*info.param); });

struct Outcome {
    bool failed;
    std::string identifier, message;
    std::vector<std::vector<double>> outputs;
    std::vector<Dims> dims;
};

Outcome outcomeOf(const Case& c) {
    const CaseRun run = velmora::cases::runCase(c, plugin(buildOf(c)));
    const CallResult& r = run.judged.result;
    Outcome o{r.failed, r.identifier, r.message, {}, {}};
    if (!r.failed)
        for (size_t k = 0; k < r.outputs.size(); ++k) {
            o.outputs.push_back(r.output(k) ? r.output(k).values() : std::vector<double>{});
            o.dims.push_back(r.output(k) ? r.output(k).dims() : Dims{});
        }
    return o;
}

bool sameResult(const Outcome& a, const Outcome& b) {
    if (a.failed != b.failed || a.message != b.message || a.dims != b.dims) return false;
    for (size_t k = 0; k < a.outputs.size(); ++k)
        if (!sameDoubles(a.outputs[k], b.outputs[k])) return false;
    return true;
}

// The builds on the same cases, two by two, differ only where their traits
// do: builds of the same traits (the platform default and the build of the
// same definitions in a folder) call for call; otherwise only where one
// cannot count the nodes, where one refuses grids out of order that the
// other walks, and in raising with an identifier or without.
TEST(LookupCaseBuilds, DifferOnlyWhereTheirTraitsDo) {
    std::map<std::string, std::map<std::string, const Case*>> byName;
    for (const Case* c : lookupCases()) byName[c->name][buildOf(*c).name] = c;
    const auto refusedAs = [](const Outcome& o, const velmora::Failure& f) {
        return o.failed && (o.message == messageOf(f, 1) || o.message == messageOf(f, 2));
    };
    const std::vector<BuildInfo>& all = builds();
    ASSERT_GE(all.size(), 2u);
    for (const auto& [name, cases] : byName) {
        SCOPED_TRACE(name);
        ASSERT_EQ(cases.size(), all.size()) << "a case missing from some build";
        std::vector<Outcome> outcomes;
        for (const BuildInfo& build : all) outcomes.push_back(outcomeOf(*cases.at(build.name)));
        for (size_t i = 0; i < all.size(); ++i)
            for (size_t j = i + 1; j < all.size(); ++j) {
                SCOPED_TRACE(all[i].name + " and " + all[j].name);
                const GridBuild &a = all[i].traits, &b = all[j].traits;
                const Outcome &x = outcomes[i], &y = outcomes[j];
                if (a.countMax != b.countMax &&
                    (refusedAs(x, catalogue::kTooLarge) || refusedAs(y, catalogue::kTooLarge)))
                    continue;
                if (a.testsAscent != b.testsAscent) {
                    const Outcome& testing = a.testsAscent ? x : y;
                    const Outcome& walking = a.testsAscent ? y : x;
                    if (refusedAs(testing, catalogue::kNotAscending)) {
                        EXPECT_NE(walking.message, testing.message)
                            << "the build without the ascent test refuses as well";
                        continue;
                    }
                }
                EXPECT_TRUE(sameResult(x, y)) << x.message << " | " << y.message;
                if (a.withIdentifier == b.withIdentifier) {
                    EXPECT_EQ(x.identifier, y.identifier) << x.message;
                }
            }
    }
}

// ---- per build --------------------------------------------------------------

class NearestNodeLookupBuild : public ::testing::TestWithParam<BuildInfo> {
protected:
    void TearDown() override { clearAllocationFaults(); }
};

TEST_P(NearestNodeLookupBuild, OutputCountsFillOnlyTheSlotsProvided) {
    const Value g1 = Value::row({0, 1, 2, 3}), g2 = Value::column({0.4, 0.5, 2.9});
    struct SlotCase {
        int nlhs;
        bool fails;
        std::vector<bool> written;
    };
    const SlotCase cases[] = {{0, false, {true}},
                              {1, false, {true}},
                              {2, false, {true, true}},
                              {3, true, {false, false, false}}};
    for (const SlotCase& c : cases) {
        SCOPED_TRACE("nlhs = " + std::to_string(c.nlhs));
        const CallResult r = plugin(GetParam()).call(c.nlhs, {&g1, &g2});
        EXPECT_EQ(r.failed, c.fails);
        EXPECT_TRUE(r.hostFaults.empty()) << r.hostFaults.front();
        EXPECT_EQ(r.slotWritten, c.written);
        EXPECT_EQ(r.strayArraysFreed, 0u);
    }
}

TEST_P(NearestNodeLookupBuild, OutputThatCannotBeMadeRaisesAndLeaksNothing) {
    const BuildInfo& build = GetParam();
    const Value g1 = Value::row({0, 1, 2, 3}), g2 = Value::row({0.4, 0.5, 2.9});
    const char* positionsMessage = catalogue::kOutOfMemory[0].message;
    const char* distancesMessage = catalogue::kOutOfMemory[1].message;
    struct CountdownCase {
        int nlhs;
        size_t successes;
        const char* message;  // null: the call succeeds
    };
    // Each output is a header, then its data.
    const CountdownCase cases[] = {
        {2, 0, positionsMessage}, {2, 1, positionsMessage}, {2, 2, distancesMessage},
        {2, 3, distancesMessage}, {2, 4, nullptr},          {1, 1, positionsMessage},
        {1, 2, nullptr},
    };
    for (const CountdownCase& c : cases) {
        SCOPED_TRACE("nlhs " + std::to_string(c.nlhs) + ", successes " +
                     std::to_string(c.successes));
        const size_t arrays = liveArrayCount(), blocks = liveBlockCount();
        failAllocationsAfter(c.successes);
        const CallResult r = plugin(build).call(c.nlhs, {&g1, &g2});
        clearAllocationFaults();
        EXPECT_TRUE(r.hostFaults.empty());
        if (c.message) {
            ASSERT_TRUE(r.failed);
            EXPECT_EQ(r.message, c.message);
            EXPECT_EQ(r.identifier, build.traits.withIdentifier ? catalogue::kInternalError : "");
            for (bool written : r.slotWritten) EXPECT_FALSE(written);
        } else {
            EXPECT_TRUE(accepted(r));
        }
        const size_t handed = c.message ? 0 : static_cast<size_t>(std::max(c.nlhs, 1));
        EXPECT_EQ(liveArrayCount(), arrays + handed);
        EXPECT_EQ(liveBlockCount(), blocks + handed);
    }
}

// Grids of dyadic values, where every distance is exact: the walk must then
// find the nearest node of grid 1, ties to the lower position, and a forward
// walk must equal a full search per node.
std::vector<double> dyadicGrid(size_t count, unsigned seed, double start) {
    std::vector<double> g(count);
    double x = start;
    for (size_t i = 0; i < count; ++i) {
        seed = seed * 1103515245u + 12345u;
        x += 0.25 * double(1 + (seed >> 16) % 8);  // steps 0.25 .. 2
        g[i] = x;
    }
    return g;
}

TEST_P(NearestNodeLookupBuild, FindsTheNearestNodeWhereDistancesAreExact) {
    const std::pair<size_t, size_t> sizes[] = {{1, 50}, {2, 3}, {50, 1}, {200, 300}, {300, 40}};
    for (auto [n1, n2] : sizes) {
        SCOPED_TRACE(std::to_string(n1) + " x " + std::to_string(n2));
        const std::vector<double> a = dyadicGrid(n1, 7, -20), b = dyadicGrid(n2, 11, -30);
        std::vector<double> positions(n2), distances(n2);
        for (size_t j = 0; j < n2; ++j) {
            size_t best = 0;
            for (size_t k = 1; k < n1; ++k)
                if (std::fabs(b[j] - a[k]) < std::fabs(b[j] - a[best])) best = k;
            positions[j] = double(best + 1);
            distances[j] = std::fabs(b[j] - a[best]);
        }
        const Value g1 = Value::column(a), g2 = Value::row(b);
        const CallResult r = plugin(GetParam()).call(2, {&g1, &g2});
        ASSERT_TRUE(accepted(r));
        EXPECT_EQ(r.output(0).values(), positions);
        EXPECT_EQ(r.output(1).values(), distances);
    }
}

INSTANTIATE_TEST_SUITE_P(AllBuilds, NearestNodeLookupBuild, ::testing::ValuesIn(builds()),
                         [](const ::testing::TestParamInfo<BuildInfo>& info) {
                             return info.param.name;
                         });

// On input every build accepts, the builds give identical outputs.
TEST(NearestNodeLookupBuilds, AgreeOnEveryInputTheyAllAccept) {
    std::vector<double> a(1000), b(777);
    for (size_t i = 0; i < a.size(); ++i) a[i] = std::expm1(0.01 * double(i)) - 3;
    for (size_t j = 0; j < b.size(); ++j) b[j] = 0.03 * double(j) * double(j) / 10 - 4.1;
    const Value g1 = Value::row(a), g2 = Value::column(b);
    ASSERT_FALSE(builds().empty());
    const CallResult reference = plugin(builds().front()).call(2, {&g1, &g2});
    ASSERT_TRUE(accepted(reference));
    for (const BuildInfo& build : builds()) {
        SCOPED_TRACE(build.name);
        const CallResult r = plugin(build).call(2, {&g1, &g2});
        ASSERT_TRUE(accepted(r));
        EXPECT_EQ(r.output(0).values(), reference.output(0).values());
        EXPECT_TRUE(sameDoubles(r.output(1).values(), reference.output(1).values()));
    }
}

// ---- the walk alone ----------------------------------------------------------

TEST(NearestNodeWalk, ThirtyTwoAndSixtyFourBitCountsWalkAlike) {
    const std::vector<double> a = dyadicGrid(64, 3, 0), b = dyadicGrid(100, 5, -3);
    std::vector<double> p32(b.size()), d32(b.size()), p64(b.size()), d64(b.size());
    velmora::grids::nearestNodeWalk<uint32_t>(a.data(), 64, b.data(), 100, p32.data(), d32.data());
    velmora::grids::nearestNodeWalk<uint64_t>(a.data(), 64, b.data(), 100, p64.data(), d64.data());
    EXPECT_EQ(p32, p64);
    EXPECT_EQ(d32, d64);
    EXPECT_EQ(p32.back(), 64.0);  // beyond the last node
}

TEST(NearestNodeWalk, WithoutDistancesWritesOnlyThePositions) {
    const double g1[] = {0, 1, 2, 3}, g2[] = {0.4, 0.5, 2.9};
    const double rogue = -77;
    double positions[5] = {rogue, rogue, rogue, rogue, rogue};
    velmora::grids::nearestNodeWalk<uint64_t>(g1, 4, g2, 3, positions + 1, nullptr);
    EXPECT_EQ(std::vector<double>(positions, positions + 5),
              (std::vector<double>{rogue, 1, 1, 4, rogue}));
}

TEST(NearestNodeWalk, AscentTestFindsTheFirstPairNotAscending) {
    using velmora::grids::isStrictlyAscending;
    struct AscentCase {
        std::vector<double> grid;
        bool ascending;
    };
    const AscentCase cases[] = {
        {{}, true},           {{5}, true},          {{0, 1, 2}, true},
        {{0, 1, 1}, false},   {{1, 0}, false},      {{0, kNaN, -1}, true},
        {{-0.0, 0.0}, false}, {{0, 2, 1, 3}, false},
    };
    for (const AscentCase& c : cases)
        EXPECT_EQ(isStrictlyAscending<uint32_t>(c.grid.data(), uint32_t(c.grid.size())),
                  c.ascending)
            << show(c.grid);
}

// ---- the walk against the reference walk ------------------------------------
//
// The walk takes grids of about equal density in blocks of lanes walked side
// by side from guessed cursors, and repairs a lane whose guess was wrong;
// elsewhere it walks in order. Whichever way, its outputs must be the
// reference walk's, bit for bit. The families below make the guesses hold,
// fail and fail then recover.

using velmora::reference::referenceNearestNodeWalk;
namespace walk = velmora::grids::detail;

struct GridPair {
    std::vector<double> g1, g2;
};

// Ascending with random gaps in [0, 2); grid 2 over the same range.
GridPair randomPair(size_t n1, size_t n2, std::mt19937_64& gen) {
    std::uniform_real_distribution<double> gap(0.0, 2.0);
    GridPair p{std::vector<double>(n1), std::vector<double>(n2)};
    double x = 0;
    for (double& v : p.g1) v = x += gap(gen) + 1e-9;
    double y = 0;
    for (double& v : p.g2) v = y += gap(gen) + 1e-9;
    for (double& v : p.g2) v *= x / y;
    return p;
}

using Family = std::function<GridPair(size_t, size_t, std::mt19937_64&)>;

const std::vector<std::pair<std::string, Family>>& families() {
    static const std::vector<std::pair<std::string, Family>> all = {
        {"random", randomPair},
        // Midpoints nudged by up to two units in the last place either way:
        // the two distances differ by a few units in the last place, or tie.
        {"nearMidpoints",
         [](size_t n1, size_t n2, std::mt19937_64& gen) {
             GridPair p = randomPair(n1, n2, gen);
             for (size_t j = 0; j < n2; ++j) {
                 const size_t k = std::min(n1 - 2, j * (n1 - 1) / n2);
                 double m = (p.g1[k] + p.g1[k + 1]) / 2;
                 for (int nudge = int(gen() % 5) - 2; nudge != 0; nudge += nudge > 0 ? -1 : 1)
                     m = std::nextafter(m, nudge > 0 ? HUGE_VAL : -HUGE_VAL);
                 p.g2[j] = m;
             }
             std::sort(p.g2.begin(), p.g2.end());
             return p;
         }},
        // Grid 1 small then huge: from the small nodes every distance to a
        // huge node of grid 2 rounds alike and the cursor stays behind.
        {"flatDistances",
         [](size_t n1, size_t n2, std::mt19937_64& gen) {
             GridPair p = randomPair(n1, n2, gen);
             for (size_t k = n1 / 2; k < n1; ++k) p.g1[k] = 1e17 + 32.0 * double(k);
             for (size_t j = n2 / 3; j < n2; ++j) p.g2[j] = 1e17 + 32.0 * double(j) + 8;
             return p;
         }},
        // Dyadic midpoints: every distance of grid 2 a tie, kept at the lower node.
        {"midpoints",
         [](size_t n1, size_t n2, std::mt19937_64& gen) {
             GridPair p{std::vector<double>(n1), std::vector<double>(n2)};
             double x = 0;
             for (double& v : p.g1) v = x += 0.25 * double(1 + gen() % 8);
             for (size_t j = 0; j < n2; ++j) {
                 const size_t k = std::min(n1 - 2, j * (n1 - 1) / n2);
                 p.g2[j] = (p.g1[k] + p.g1[k + 1]) / 2;
             }
             return p;
         }},
        {"nanInGrid2",
         [](size_t n1, size_t n2, std::mt19937_64& gen) {
             GridPair p = randomPair(n1, n2, gen);
             for (size_t j = gen() % 97; j < n2; j += 1 + gen() % 300) p.g2[j] = kNaN;
             return p;
         }},
        {"nanInGrid1",
         [](size_t n1, size_t n2, std::mt19937_64& gen) {
             GridPair p = randomPair(n1, n2, gen);
             p.g1[n1 / 3] = kNaN;
             return p;
         }},
        // Orders only the 64-bit Windows build lets through.
        {"grid2Shuffled",
         [](size_t n1, size_t n2, std::mt19937_64& gen) {
             GridPair p = randomPair(n1, n2, gen);
             std::shuffle(p.g2.begin(), p.g2.end(), gen);
             return p;
         }},
        {"grid2StepsBack",
         [](size_t n1, size_t n2, std::mt19937_64& gen) {
             GridPair p = randomPair(n1, n2, gen);
             for (size_t j = 0; j + 1 < n2; j += 1 + gen() % 1000) std::swap(p.g2[j], p.g2[j + 1]);
             for (size_t j = n2 / 2; j < n2; ++j) p.g2[j] -= p.g2[n2 - 1] / 4;
             return p;
         }},
        {"grid1Descending",
         [](size_t n1, size_t n2, std::mt19937_64& gen) {
             GridPair p = randomPair(n1, n2, gen);
             std::reverse(p.g1.begin(), p.g1.end());
             return p;
         }},
        {"equalNodes",
         [](size_t n1, size_t n2, std::mt19937_64& gen) {
             GridPair p = randomPair(n1, n2, gen);
             std::fill(p.g1.begin() + n1 / 4, p.g1.end(), p.g1[n1 / 4]);
             std::fill(p.g2.begin(), p.g2.begin() + n2 / 2, p.g2[n2 / 2]);
             return p;
         }},
    };
    return all;
}

// Sizes around the walk's switch points: the smallest side-by-side grid 2
// (kLanes * kMinLaneNodes + 1), the first block's size, a block plus a node,
// and densities either side of kDenserGrid1 and kDenserGrid2.
std::vector<std::pair<size_t, size_t>> walkSizes() {
    const size_t smallest = walk::kLanes * walk::kMinLaneNodes + 1;
    const size_t firstBlock = walk::kLanes * walk::kFirstLaneNodes;
    const size_t ratio = walk::kDenserGrid1, ratio2 = walk::kDenserGrid2;
    return {{2, smallest},
            {smallest, smallest - 1},
            {smallest, smallest},
            {smallest + 1, smallest + 1},
            {1000, 1000},
            {firstBlock, firstBlock},
            {firstBlock + 2, firstBlock + 2},
            {3 * firstBlock, 3 * firstBlock + 7},
            {12000, 12000 / ratio},
            {12000, 12000 / ratio - 1},
            {12000 / ratio2, 12000},
            {12000 / ratio2 - 1, 12000},
            {5000, 20000},
            {40000, 40001}};
}

struct WalkOutputs {
    std::vector<double> positions, distances;
};

WalkOutputs referenceOutputs(const GridPair& p) {
    WalkOutputs out{std::vector<double>(p.g2.size()), std::vector<double>(p.g2.size())};
    referenceNearestNodeWalk<uint64_t>(p.g1.data(), p.g1.size(), p.g2.data(), p.g2.size(),
                                       out.positions.data(), out.distances.data());
    return out;
}

// Every way of running the walk on one pair, each against the reference.
void expectWalksAsReference(const GridPair& p) {
    const size_t n1 = p.g1.size(), n2 = p.g2.size();
    const WalkOutputs expected = referenceOutputs(p);
    using Run = std::function<void(double*, double*)>;
    const std::pair<const char*, Run> runs[] = {
        {"64-bit counts",
         [&](double* pos, double* dist) {
             velmora::grids::nearestNodeWalk<uint64_t>(p.g1.data(), n1, p.g2.data(), n2, pos, dist);
         }},
        {"32-bit counts",
         [&](double* pos, double* dist) {
             velmora::grids::nearestNodeWalk<uint32_t>(p.g1.data(), uint32_t(n1), p.g2.data(),
                                                       uint32_t(n2), pos, dist);
         }},
        // The lanes forced, whatever the grids: every repair path, on grids
        // the walk would otherwise send to the in-order walk.
        {"lanes forced",
         [&](double* pos, double* dist) {
             if (dist)
                 walk::walkBlocks<true, uint64_t>(p.g1.data(), n1, p.g2.data(), n2, 0, 0, pos,
                                                  dist);
             else
                 walk::walkBlocks<false, uint64_t>(p.g1.data(), n1, p.g2.data(), n2, 0, 0, pos,
                                                   dist);
         }},
    };
    const double rogue = -7.5;
    for (const auto& [name, run] : runs) {
        SCOPED_TRACE(name);
        std::vector<double> pos(n2 + 1, rogue), dist(n2 + 1, rogue);
        run(pos.data(), dist.data());
        EXPECT_EQ(pos.back(), rogue);
        EXPECT_EQ(dist.back(), rogue);
        pos.pop_back();
        dist.pop_back();
        EXPECT_EQ(pos, expected.positions);
        EXPECT_TRUE(sameDoubles(dist, expected.distances));
        std::vector<double> alone(n2, rogue);
        run(alone.data(), nullptr);
        EXPECT_EQ(alone, expected.positions);
    }
}

TEST(NearestNodeWalkAgainstReference, EveryFamilyAtEverySwitchPoint) {
    for (const auto& [family, make] : families())
        for (auto [n1, n2] : walkSizes()) {
            SCOPED_TRACE(family + " " + std::to_string(n1) + " x " + std::to_string(n2));
            std::mt19937_64 gen(n1 * 31 + n2);
            expectWalksAsReference(make(n1, n2, gen));
        }
}

TEST(NearestNodeWalkAgainstReference, ManyRandomPairsWithNearTies) {
    std::mt19937_64 gen(20261221);
    for (int trial = 0; trial < 300; ++trial) {
        const size_t n1 = 2 + gen() % 3000, n2 = 257 + gen() % 3000;
        const auto& [family, make] = families()[gen() % families().size()];
        SCOPED_TRACE(family + " " + std::to_string(n1) + " x " + std::to_string(n2));
        expectWalksAsReference(make(n1, n2, gen));
    }
}

// Equal rounded distances do reach the repairs: the cursor the walk leaves
// differs, at some node, from the guess made from grid 1 alone.
TEST(NearestNodeWalkAgainstReference, RoundedTiesDefeatTheGuesses) {
    for (const char* name : {"flatDistances"}) {
        SCOPED_TRACE(name);
        const auto& make =
            std::find_if(families().begin(), families().end(), [&](const auto& f) {
                return f.first == name;
            })->second;
        std::mt19937_64 gen(5);
        const GridPair p = make(4000, 4000, gen);
        const WalkOutputs expected = referenceOutputs(p);
        size_t wrong = 0;
        for (size_t j = 0; j < p.g2.size(); ++j)
            if (double(walk::guessCursor<uint64_t>(p.g1.data(), p.g1.size(), 0, p.g2[j]) + 1) !=
                expected.positions[j])
                ++wrong;
        EXPECT_GT(wrong, 0u);
    }
}

// Through every build, large enough for the lanes, against the reference.
TEST(NearestNodeWalkAgainstReference, WholeCallsInEveryBuild) {
    std::mt19937_64 gen(11);
    for (const char* name : {"random", "nearMidpoints", "flatDistances", "midpoints", "nanInGrid2"}) {
        const auto& make =
            std::find_if(families().begin(), families().end(), [&](const auto& f) {
                return f.first == name;
            })->second;
        const GridPair p = make(30001, 30000, gen);
        const WalkOutputs expected = referenceOutputs(p);
        const Value g1 = Value::row(p.g1), g2 = Value::column(p.g2);
        for (const BuildInfo& build : builds()) {
            SCOPED_TRACE(std::string(name) + " " + build.name);
            const CallResult r = plugin(build).call(2, {&g1, &g2});
            ASSERT_TRUE(accepted(r));
            EXPECT_EQ(r.output(0).values(), expected.positions);
            EXPECT_TRUE(sameDoubles(r.output(1).values(), expected.distances));
        }
    }
}

}  // namespace
