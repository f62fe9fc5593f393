// nearestNodeLookup by the plain walk (nearest_node_reference.h): the checks
// in the gateway's order, raised in each build's style, then the positions
// and distances every faster walk must equal bit for bit.
#ifndef VELMORA_GRID_REFERENCE_H
#define VELMORA_GRID_REFERENCE_H

#include "grid_builds.h"
#include "grid_failures.h"
#include "nearest_node_reference.h"
#include "plugin_list.h"
#include "plugin_reference.h"
#include "prediction.h"
#include "random_values.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora::reference {

// What tells the lookup's builds apart, as a caller sees it: the traits of a
// build of grids/grid_builds.h.
struct GridBuild {
    std::string definition;  // the one that selects it: VELMORA_GRID_BUILD_<X>
    bool withIdentifier;     // raises with "velmora:InvalidInput"
    bool testsAscent;
    uint64_t countMax;       // largest row or column count

    // The same behaviour, whatever the definition.
    bool behavesAs(const GridBuild& other) const {
        return withIdentifier == other.withIdentifier && testsAscent == other.testsAscent &&
               countMax == other.countMax;
    }
};

inline GridBuild gridBuildOf(const velmora::grids::GridBuildFacts& facts) {
    return {facts.definition, !facts.messageAlone, facts.testsAscent, facts.countMax};
}

// Every build grids/grid_builds.h declares.
inline std::vector<GridBuild> allGridBuilds() {
    std::vector<GridBuild> all;
    for (const velmora::grids::GridBuildFacts& facts : velmora::grids::kGridBuilds)
        all.push_back(gridBuildOf(facts));
    return all;
}

// The build a plug-in's compile definitions select: the one build of
// grid_builds.h named among them. None, more than one, or a
// VELMORA_GRID_BUILD_<X> that grid_builds.h does not declare throws,
// naming the definitions.
inline GridBuild gridBuildOf(const std::vector<std::string>& definitions) {
    const std::string prefix = "VELMORA_GRID_BUILD_";
    std::vector<GridBuild> selected;
    for (const std::string& definition : definitions) {
        if (definition.compare(0, prefix.size(), prefix) != 0) continue;
        const std::vector<GridBuild> all = allGridBuilds();
        const auto known = std::find_if(all.begin(), all.end(), [&](const GridBuild& b) {
            return b.definition == definition;
        });
        if (known == all.end())
            throw std::invalid_argument("no build of the lookup in grids/grid_builds.h is " +
                                        definition);
        selected.push_back(*known);
    }
    if (selected.size() != 1) {
        std::string named;
        for (const std::string& definition : definitions)
            named += (named.empty() ? "" : ",") + definition;
        throw std::invalid_argument("the definitions \"" + named +
                                    "\" select no single build of the lookup");
    }
    return selected.front();
}

// A registered build of the lookup: its file below the plug-in directory and
// the build its definitions select.
struct RegisteredGridBuild {
    std::string file;
    std::string folder;  // "." for the platform default, else its sub-folder
    GridBuild build;
};

// The lookup's builds among `plugins` (those of nearestNodeLookup), in their
// order.
inline std::vector<RegisteredGridBuild> gridBuildsAmong(
    const std::vector<velmora::registry::ListedPlugin>& plugins) {
    std::vector<RegisteredGridBuild> builds;
    for (const velmora::registry::ListedPlugin& p : plugins)
        if (p.name == "nearestNodeLookup")
            builds.push_back({p.file(), p.folder, gridBuildOf(p.definitions)});
    return builds;
}

// The lookup's builds this build registered (its plug-in list); read once.
inline const std::vector<RegisteredGridBuild>& registeredGridBuilds() {
    static const std::vector<RegisteredGridBuild> builds =
        gridBuildsAmong(velmora::registry::registeredPlugins());
    return builds;
}

// A catalogue failure as `build` raises it, its message naming `values`:
// the message alone, or with its identifier.
template <typename... Values>
Raised raisedBy(const GridBuild& build, const Failure& failure, Values... values) {
    Raised r = raised(failure, values...);
    if (!build.withIdentifier) r.identifier.clear();
    return r;
}

inline Prediction predict(const Inputs& c, const GridBuild& build) {
    namespace catalogue = velmora::grids;
    const std::set<std::string> creation = {catalogue::kOutOfMemory[0].message,
                                            catalogue::kOutOfMemory[1].message};
    // A failure of no input (0), or of input `input`.
    const auto refuse = [&](const Failure& f, int input = 0) {
        Prediction p = Prediction::raises(input == 0 ? raisedBy(build, f)
                                                     : raisedBy(build, f, input));
        p.creationMessages = creation;
        return p;
    };
    if (c.size() != 2) return refuse(catalogue::kArgumentCount);
    if (c.nlhs > 2) return refuse(catalogue::kOutputCount);
    for (int i = 0; i < 2; ++i)
        if (c[i].classId != mxDOUBLE_CLASS) return refuse(catalogue::kNotDouble, i + 1);
    for (int i = 0; i < 2; ++i)
        if (c[i].rows != 1 && c[i].columns != 1) return refuse(catalogue::kNotVector, i + 1);
    uint64_t nodes[2];
    for (int i = 0; i < 2; ++i) {
        const Input& g = c[i];
        if (g.rows > build.countMax || g.columns > build.countMax)
            return refuse(catalogue::kTooLarge, i + 1);
        nodes[i] = uint64_t{g.rows} * g.columns;
        if (g.sparse || !g.holds(nodes[i], sizeof(double)))
            return refuse(catalogue::kSparse, i + 1);
        if (g.unavailable) return refuse(catalogue::kUnavailable, i + 1);
    }
    if (build.testsAscent)
        for (int i = 0; i < 2; ++i)
            for (uint64_t k = 1; k < nodes[i]; ++k)
                if (c[i].value(k) <= c[i].value(k - 1))
                    return refuse(catalogue::kNotAscending, i + 1);
    if (nodes[0] == 0 && nodes[1] != 0) return refuse(catalogue::kEmptyGrid1);

    Prediction p;
    p.creationMessages = creation;
    std::vector<double> values[2];
    for (int i = 0; i < 2; ++i)
        for (uint64_t k = 0; k < nodes[i]; ++k) values[i].push_back(c[i].value(k));
    std::vector<double> positions(nodes[1]), distances(nodes[1]);
    referenceNearestNodeWalk<uint64_t>(values[0].data(), nodes[0], values[1].data(), nodes[1],
                                       positions.data(), distances.data());
    // Positions go to slot 1 even when no output is asked for; distances
    // only when two are.
    const Dims shape{c[1].rows, c[1].columns};
    p.outputs.push_back(exactDoubles(shape, positions));
    if (c.nlhs >= 2) p.outputs.push_back(exactDoubles(shape, distances));
    return p;
}

// `count` ascending nodes from `start`, by steps of up to `scale`, some as
// small as a few units in the last place.
inline std::vector<double> ascendingNodes(std::mt19937_64& g, size_t count, double start,
                                          double scale) {
    std::vector<double> nodes;
    double x = start;
    for (size_t k = 0; k < count; ++k) {
        nodes.push_back(x);
        double next = draw::oneIn(g, 16) ? x : x + scale * draw::uniform(g, 0.01, 1);
        for (int ulps = static_cast<int>(draw::between(g, 1, 3)); !(next > x) || ulps-- > 0;)
            next = std::nextafter(next, std::numeric_limits<double>::infinity());
        x = next;
    }
    return nodes;
}

// Grids of `size` nodes to place (fewer where drawn twice) and a few to a few
// thousand nodes to place them on, both ascending, as rows or columns: nodes
// of plain, very large or subnormal spacing, starting at negative zero now
// and then, and nodes to place that lie before, among and past the others,
// on them and half-way between them, now and then one at negative zero.
inline std::vector<Value> randomGridCall(std::mt19937_64& g, size_t size) {
    const double scales[] = {1, 1e-3, 1e300, 1e-310};
    const double scale = scales[draw::oneIn(g, 2) ? 0 : draw::between(g, 1, 3)];
    const size_t n1 = size == 0 ? draw::between(g, 0, 2)
                                : draw::between(g, 1, std::min<size_t>(2 * size + 2, 4000));
    const double start = draw::oneIn(g, 4) ? -0.0 : scale * draw::uniform(g, -1.0, 1.0) * n1;
    const std::vector<double> g1 = ascendingNodes(g, n1, start, scale);
    std::vector<double> g2;
    if (!g1.empty()) {
        const double span = g1.back() - g1.front();
        const double lo = g1.front() - span / 8 - scale, hi = g1.back() + span / 8 + scale;
        for (size_t k = 0; k < size; ++k) {
            const size_t at = draw::between(g, 0, n1 - 1);
            switch (draw::between(g, 0, 5)) {
                case 0: g2.push_back(g1[at]); break;
                case 1:
                    g2.push_back(at + 1 < n1 ? g1[at] + (g1[at + 1] - g1[at]) / 2 : g1[at]);
                    break;
                default: g2.push_back(draw::uniform(g, lo, hi)); break;
            }
        }
        if (size > 0 && draw::oneIn(g, 4)) g2.back() = -0.0;
        std::sort(g2.begin(), g2.end());
        g2.erase(std::unique(g2.begin(), g2.end()), g2.end());
    }
    const auto shaped = [&g](const std::vector<double>& nodes) {
        return draw::oneIn(g, 2) ? Value::row(nodes) : Value::column(nodes);
    };
    return {shaped(g1), shaped(g2)};
}

// The lookup's builds as the generic sweeps see them: every registered one,
// each with the traits its definitions select.
inline std::vector<PluginReference> gridReferences() {
    namespace catalogue = velmora::grids;
    using Values = std::vector<Value>;
    std::vector<PluginReference> all;
    for (const RegisteredGridBuild& registered : registeredGridBuilds()) {
        const GridBuild& build = registered.build;
        PluginReference r;
        r.file = registered.file;
        r.predict = predictorOf(build);
        r.operands = {Operand::grid, Operand::grid};
        r.nlhs = 2;
        r.samples = {[] { return Values{Value::row({0, 1, 2}), Value::scalar(1.5)}; },
                     [] { return Values{Value::scalar(1), Value::row({0.5, 2})}; }};
        // Other classes are refused at the type test, unavailable data as the
        // lookup raises out of memory.
        r.refusal = [build](int input, Unreadable why) {
            return raisedBy(build,
                            why == Unreadable::unavailable ? catalogue::kUnavailable
                                                           : catalogue::kNotDouble,
                            input);
        };
        r.creationFailures = {raisedBy(build, catalogue::kOutOfMemory[0]),
                              raisedBy(build, catalogue::kOutOfMemory[1])};
        // Positions and distances, header and data block each.
        r.allocation = {2,
                        [] { return Values{Value::row({0, 1, 2, 3}), Value::row({0.4, 0.5, 2.9})}; },
                        false, false, 4};
        // 100 ascending nodes to place: positions of 100 doubles.
        r.oversized = OversizedCall{2,
                                    [] {
                                        std::vector<double> nodes(100);
                                        for (size_t k = 0; k < nodes.size(); ++k)
                                            nodes[k] = 0.01 * static_cast<double>(k);
                                        return Values{Value::row({0, 1}), Value::row(nodes)};
                                    },
                                    raisedBy(build, catalogue::kOutOfMemory[0])};
        r.random = randomGridCall;
        all.push_back(std::move(r));
    }
    return all;
}

}  // namespace velmora::reference

#endif
