// nearestNodeLookup by the plain walk (nearest_node_reference.h): the checks
// in the gateway's order, raised in each build's style, then the positions
// and distances every faster walk must equal bit for bit.
#ifndef VELMORA_GRID_REFERENCE_H
#define VELMORA_GRID_REFERENCE_H

#include "grid_messages.h"
#include "nearest_node_reference.h"
#include "plugin_reference.h"
#include "prediction.h"

#include <cstdint>
#include <limits>

namespace velmora::reference {

// What tells the lookup's builds apart, as a caller sees it.
struct GridBuild {
    bool withIdentifier;   // 64-bit Windows: "velmora:InvalidInput"
    bool testsAscent;
    uint64_t countMax;     // largest row or column count
};

inline constexpr GridBuild kWin64Grids{true, false, std::numeric_limits<uint64_t>::max()};
inline constexpr GridBuild kWin32Grids{false, true, std::numeric_limits<uint32_t>::max()};
inline constexpr GridBuild kMacosGrids{false, true, std::numeric_limits<uint64_t>::max()};

// The build a plug-in file holds, by its folder: "win64/", "win32/", or
// macOS, the platform default.
inline GridBuild gridBuildOf(const std::string& file) {
    if (file.rfind("win64/", 0) == 0) return kWin64Grids;
    if (file.rfind("win32/", 0) == 0) return kWin32Grids;
    return kMacosGrids;
}

// A catalogue failure as `build` raises it: the message alone, or with its
// identifier.
inline Raised raised(const Failure& failure, const GridBuild& build) {
    return {build.withIdentifier ? failure.identifier : "", failure.message};
}

inline Prediction predict(const Inputs& c, const GridBuild& build) {
    namespace catalogue = velmora::grids;
    const std::set<std::string> creation = {catalogue::kOutputNotCreated[0].message,
                                            catalogue::kOutputNotCreated[1].message};
    const auto refuse = [&](const Failure& f) {
        Prediction p = Prediction::raises(raised(f, build));
        p.creationMessages = creation;
        return p;
    };
    if (c.size() != 2) return refuse(catalogue::kInputCount);
    if (c.nlhs > 2) return refuse(catalogue::kOutputCount);
    for (int i = 0; i < 2; ++i)
        if (c[i].classId != mxDOUBLE_CLASS) return refuse(catalogue::kNotDouble[i]);
    for (int i = 0; i < 2; ++i)
        if (c[i].rows != 1 && c[i].columns != 1) return refuse(catalogue::kNotVector[i]);
    uint64_t nodes[2];
    for (int i = 0; i < 2; ++i) {
        const Input& g = c[i];
        if (g.rows > build.countMax || g.columns > build.countMax)
            return refuse(catalogue::kTooLarge[i]);
        nodes[i] = uint64_t{g.rows} * g.columns;
        if (g.sparse || !g.holds(nodes[i], sizeof(double))) return refuse(catalogue::kSparse[i]);
        if (g.unavailable) return refuse(catalogue::kUnavailable[i]);
    }
    if (build.testsAscent)
        for (int i = 0; i < 2; ++i)
            for (uint64_t k = 1; k < nodes[i]; ++k)
                if (c[i].value(k) <= c[i].value(k - 1)) return refuse(catalogue::kNotAscending[i]);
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

// The lookup's builds as the generic sweeps see them: each in its folder, and
// the platform default in none.
inline std::vector<PluginReference> gridReferences() {
    namespace catalogue = velmora::grids;
    using Values = std::vector<Value>;
    std::vector<PluginReference> all;
    for (const char* file : {"win64/nearestNodeLookup", "win32/nearestNodeLookup",
                             "macos/nearestNodeLookup", "nearestNodeLookup"}) {
        const GridBuild build = gridBuildOf(file);
        PluginReference r;
        r.file = file;
        r.predict = predictorOf(build);
        r.operands = {Operand::grid, Operand::grid};
        r.nlhs = 2;
        r.samples = {[] { return Values{Value::row({0, 1, 2}), Value::scalar(1.5)}; },
                     [] { return Values{Value::scalar(1), Value::row({0.5, 2})}; }};
        // Other classes are refused at the type test, unavailable data as the
        // lookup raises out of memory.
        r.refusal = [build](int input, Unreadable why) {
            return raised(why == Unreadable::unavailable ? catalogue::kUnavailable[input - 1]
                                                         : catalogue::kNotDouble[input - 1],
                          build);
        };
        r.creationFailures = {raised(catalogue::kOutputNotCreated[0], build),
                              raised(catalogue::kOutputNotCreated[1], build)};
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
                                    raised(catalogue::kOutputNotCreated[0], build)};
        all.push_back(std::move(r));
    }
    return all;
}

}  // namespace velmora::reference

#endif
