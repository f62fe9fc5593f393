// nearestNodeLookup through the embedded host, side by side with its walk
// alone, the reference walk and a binary search per node.
//
// Names: <variant>/nearestNodeLookup/N1:<nodes of grid 1>/N2:<nodes of grid 2>/<grids>,
// with
//   plugin_<build>     Plugin::callAsHost with two outputs, as a production host
//                      calls, of each build in a folder of its own, plugins/<build>/,
//                      as the plug-in list gives them (on Linux win64: no ascent
//                      test; macos, the platform default, and win32: both grids
//                      tested)
//   plugin             the same of the default build, plugins/nearestNodeLookup
//                      (the macos checks), on ascending random grids of equal
//                      length only
//   reference_<build>  the same gateway built with the reference walk in place of
//                      its own (reference_walk.h): the whole call as it was
//   kernel_fresh       the plug-in's walk (64-bit counts) into zero-filled outputs
//                      made on every call, as the host makes them: the floor of
//                      plugin_<build>
//   kernel             the plug-in's walk into outputs made once
//   reference          the reference walk (verify/reference/nearest_node_reference.h), the
//                      walk as it was, into outputs made once
//   lower_bound        std::lower_bound on grid 1 per node of grid 2, the nearer of
//                      the two neighbours (ties to the lower), outputs made once
// and <grids>
//   random     both ascending with random gaps, grid 2 over grid 1's range
//   midpoints  grid 2 the midpoints of grid 1's nodes, every distance a tie
//              (but for grid 2's first node where N2 = N1: grid 1's first node)
//   nan        random, every 64th node of grid 2 NaN
//   shuffled   random, grid 2 in random order (only a build without the ascent
//              test accepts it: win64)
//   repeated   grid 2 one value throughout (the same builds)
// Up to 16 sets of grids of each shape are made and used in turn, so that a
// walk over a few thousand nodes is not measured on grids the branch
// predictor has learnt by heart. Counter ns_per_node: time / (N1 + N2).
// overhead/<how>: per-call cost with one node in each grid.
#include "embedded_host.h"
#include "grid_reference.h"
#include "host_allocator.h"
#include "nearest_node_reference.h"
#include "nearest_node_walk.h"
#include "plugin_list.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

using namespace velmora::embedded;

namespace {

const Plugin& plugin(const std::string& path) {
    static std::map<std::string, std::unique_ptr<Plugin>> loaded;
    auto& p = loaded[path];
    if (!p) p = std::make_unique<Plugin>(path);
    return *p;
}

// The lookup of one build (an empty build: the default one, outside the build
// folders), or its gateway with the reference walk.
std::string pluginFile(const std::string& build, bool referenceWalk) {
    return referenceWalk ? std::string(VELMORA_REFERENCE_WALK_DIR) + "/" + build +
                               "/nearestNodeLookup.so"
                         : pluginPath(build.empty() ? "nearestNodeLookup"
                                                    : build + "/nearestNodeLookup");
}

// The lookup's builds in folders of their own (plugins/<build>/), from the
// plug-in list, each with whether it tests its grids for strict ascent (the
// grids a build without the test accepts in any order are measured on it
// alone).
std::vector<std::pair<std::string, bool>> buildsInFolders() {
    std::vector<std::pair<std::string, bool>> builds;
    for (const auto& listed : velmora::registry::registeredPlugins())
        if (listed.name == "nearestNodeLookup" && listed.folder != ".")
            builds.emplace_back(listed.folder,
                                velmora::reference::gridBuildOf(listed.definitions).testsAscent);
    return builds;
}

// Strictly ascending grid of `count` nodes with random gaps over about [0, 2 count).
std::vector<double> randomGrid(size_t count, std::mt19937_64& gen) {
    std::uniform_real_distribution<double> gap(0.0, 2.0);
    std::vector<double> g(count);
    double x = 0;
    for (double& v : g) {
        x += gap(gen) + 1e-9;
        v = x;
    }
    return g;
}

struct GridSet {
    std::vector<double> g1, g2;
    Value v1, v2;  // the same as host arrays
};

GridSet makeSet(size_t n1, size_t n2, const std::string& kind, unsigned seed) {
    std::mt19937_64 gen(seed);
    GridSet s;
    if (kind == "midpoints") {
        // Dyadic nodes, so that every midpoint and both its distances are exact.
        s.g1.resize(n1);
        double x = 0;
        for (double& v : s.g1) v = x += 0.25 * double(1 + gen() % 8);
        // Strictly ascending, as every build accepts it: the midpoints of
        // `ties` of grid 1's intervals spread over all of them, after the
        // nodes there are no more intervals for, which step up to grid 1's
        // first node.
        const size_t ties = std::min(n2, n1 - 1), lead = n2 - ties;
        s.g2.resize(n2);
        for (size_t j = 0; j < lead; ++j) s.g2[j] = s.g1[0] - 0.25 * double(lead - 1 - j);
        for (size_t j = 0; j < ties; ++j) {
            const size_t k = j * (n1 - 1) / ties;
            s.g2[lead + j] = (s.g1[k] + s.g1[k + 1]) / 2;
        }
    } else {
        s.g1 = randomGrid(n1, gen);
        s.g2 = randomGrid(n2, gen);
        const double scale = s.g1.back() / s.g2.back();
        for (double& x : s.g2) x *= scale;
        if (kind == "nan")
            for (size_t j = 63; j < n2; j += 64) s.g2[j] = std::numeric_limits<double>::quiet_NaN();
        if (kind == "shuffled") std::shuffle(s.g2.begin(), s.g2.end(), gen);
        if (kind == "repeated") std::fill(s.g2.begin(), s.g2.end(), s.g1[n1 / 2] + 0.25);
    }
    s.v1 = Value::row(s.g1);
    s.v2 = Value::column(s.g2);
    return s;
}

const std::vector<GridSet>& gridSets(size_t n1, size_t n2, const std::string& kind) {
    static std::map<std::tuple<size_t, size_t, std::string>, std::vector<GridSet>> cache;
    auto& sets = cache[{n1, n2, kind}];
    if (sets.empty()) {
        const size_t count = std::clamp<size_t>((size_t{1} << 22) / (n1 + n2), 1, 16);
        for (unsigned i = 0; i < count; ++i) sets.push_back(makeSet(n1, n2, kind, 2 * i + 1));
    }
    return sets;
}

void setCounters(benchmark::State& state, size_t n1, size_t n2) {
    state.counters["ns_per_node"] = benchmark::Counter(
        double(n1 + n2),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void pluginBench(benchmark::State& state, std::string file, size_t n1, size_t n2,
                 std::string kind) {
    const auto& sets = gridSets(n1, n2, kind);
    const Plugin& p = plugin(file);
    size_t i = 0;
    for (auto _ : state) {
        const GridSet& s = sets[i++ % sets.size()];
        CallResult r = p.callAsHost(2, {&s.v1, &s.v2});
        if (r.failed) {
            state.SkipWithError(r.message.c_str());
            break;
        }
        benchmark::DoNotOptimize(r.outputs.front().pr());
    }
    setCounters(state, n1, n2);
}

using Walk = void (*)(const double*, uint64_t, const double*, uint64_t, double*, double*);

void fastWalk(const double* g1, uint64_t n1, const double* g2, uint64_t n2, double* p, double* d) {
    velmora::grids::nearestNodeWalk<uint64_t>(g1, n1, g2, n2, p, d);
}

void referenceWalk(const double* g1, uint64_t n1, const double* g2, uint64_t n2, double* p,
                   double* d) {
    velmora::reference::referenceNearestNodeWalk<uint64_t>(g1, n1, g2, n2, p, d);
}

void lowerBoundWalk(const double* a, uint64_t n1, const double* g2, uint64_t n2, double* pos,
                    double* dist) {
    for (size_t j = 0; j < n2; ++j) {
        const double x = g2[j];
        size_t k = size_t(std::lower_bound(a, a + n1, x) - a);
        if (k == n1) k = n1 - 1;
        if (k > 0 && std::fabs(x - a[k - 1]) <= std::fabs(x - a[k])) --k;
        pos[j] = double(k + 1);
        dist[j] = std::fabs(x - a[k]);
    }
}

void walkBench(benchmark::State& state, Walk walk, size_t n1, size_t n2, std::string kind,
               bool freshOutputs) {
    const auto& sets = gridSets(n1, n2, kind);
    std::vector<double> pos(n2), dist(n2);
    size_t i = 0;
    for (auto _ : state) {
        const GridSet& s = sets[i++ % sets.size()];
        if (freshOutputs) {
            auto* p = static_cast<double*>(std::calloc(n2, sizeof(double)));
            auto* d = static_cast<double*>(std::calloc(n2, sizeof(double)));
            walk(s.g1.data(), n1, s.g2.data(), n2, p, d);
            benchmark::DoNotOptimize(p);
            benchmark::DoNotOptimize(d);
            benchmark::ClobberMemory();
            std::free(p);
            std::free(d);
        } else {
            walk(s.g1.data(), n1, s.g2.data(), n2, pos.data(), dist.data());
            benchmark::DoNotOptimize(pos.data());
            benchmark::DoNotOptimize(dist.data());
            benchmark::ClobberMemory();
        }
    }
    setCounters(state, n1, n2);
}

enum class How { hostCall, checkedCall, gatewayOnly };

void overheadBench(benchmark::State& state, How how) {
    const Value g1 = Value::scalar(1), g2 = Value::scalar(2);
    const mxArray* prhs[2] = {g1.get(), g2.get()};
    const Plugin& p = plugin(pluginFile("macos", false));
    for (auto _ : state) {
        if (how == How::hostCall) {
            CallResult r = p.callAsHost(2, {&g1, &g2});
            benchmark::DoNotOptimize(r.outputs.front().pr());
        } else if (how == How::checkedCall) {
            CallResult r = p.call(2, {&g1, &g2});
            benchmark::DoNotOptimize(r.outputs.front().pr());
        } else {
            mxArray* out[2] = {nullptr, nullptr};
            p.callUnchecked(2, out, 2, prhs);
            Value pos(out[0]), dist(out[1]);  // the host frees the returned arrays
            benchmark::DoNotOptimize(pos.pr());
        }
    }
}

int registerAll() {
    struct Shape {
        size_t n1, n2;
        std::string kind;
    };
    std::vector<Shape> shapes;
    for (size_t n : {size_t{1000}, size_t{10000}, size_t{100000}, size_t{1000000},
                     size_t{10000000}})
        shapes.push_back({n, n, "random"});
    const size_t sizes[] = {1000, 100000, 10000000};
    for (size_t n1 : sizes)
        for (size_t n2 : sizes)
            if (n1 != n2) shapes.push_back({n1, n2, "random"});
    // Either side of the density ratio where the walk changes its way.
    for (size_t ratio : {4, 8, 16}) {
        shapes.push_back({1000000, 1000000 / ratio, "random"});
        shapes.push_back({1000000 / ratio, 1000000, "random"});
    }
    for (const char* kind : {"midpoints", "nan", "shuffled", "repeated"})
        for (size_t n : {size_t{10000}, size_t{1000000}}) shapes.push_back({n, n, kind});

    for (const Shape& s : shapes) {
        const std::string tail = "/nearestNodeLookup/N1:" + std::to_string(s.n1) +
                                 "/N2:" + std::to_string(s.n2) + "/" + s.kind;
        const bool anyOrder = s.kind == "shuffled" || s.kind == "repeated";
        if (s.kind == "random" && s.n1 == s.n2)
            benchmark::RegisterBenchmark(("plugin" + tail).c_str(), pluginBench,
                                         pluginFile("", false), s.n1, s.n2, s.kind);
        for (const auto& [build, testsAscent] : buildsInFolders()) {
            if (anyOrder && testsAscent) continue;
            for (bool referenceWalk : {false, true})
                benchmark::RegisterBenchmark(
                    ((referenceWalk ? "reference_" : "plugin_") + build + tail).c_str(),
                    pluginBench, pluginFile(build, referenceWalk), s.n1, s.n2, s.kind);
        }
        benchmark::RegisterBenchmark(("kernel_fresh" + tail).c_str(), walkBench, fastWalk, s.n1,
                                     s.n2, s.kind, true);
        benchmark::RegisterBenchmark(("kernel" + tail).c_str(), walkBench, fastWalk, s.n1, s.n2,
                                     s.kind, false);
        benchmark::RegisterBenchmark(("reference" + tail).c_str(), walkBench, referenceWalk, s.n1,
                                     s.n2, s.kind, false);
        if (!anyOrder)
            benchmark::RegisterBenchmark(("lower_bound" + tail).c_str(), walkBench,
                                         lowerBoundWalk, s.n1, s.n2, s.kind, false);
    }
    benchmark::RegisterBenchmark("overhead/host_call", overheadBench, How::hostCall);
    benchmark::RegisterBenchmark("overhead/checked_call", overheadBench, How::checkedCall);
    benchmark::RegisterBenchmark("overhead/gateway_only", overheadBench, How::gatewayOnly);
    return 0;
}

const int registered = registerAll();

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv); }
