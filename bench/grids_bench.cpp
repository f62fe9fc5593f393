// nearestNodeLookup through the embedded host, side by side with the bare
// walk over raw arrays and with a binary search per node.
//
// Names: <variant>/N1:<nodes of grid 1>/N2:<nodes of grid 2>, with the variants
//   plugin_<build>  Plugin::call with two outputs, snapshots off (win64: no ascent
//                   test; macos, the platform default, and win32: both grids tested)
//   kernel          the plug-in's walk (64-bit counts) into outputs made once
//   walk            the bare walk into outputs made once
//   walk_fresh      the bare walk into zero-filled outputs made on every call, as
//                   the host makes them
//   lower_bound     std::lower_bound on grid 1 per node of grid 2, the nearer of the
//                   two neighbours (ties to the lower), into outputs made once
// Counter ns_per_node: time / (N1 + N2), flat when the cost is linear in N1 + N2.
// overhead/<how>: per-call cost with one node in each grid.
#include "embedded_host.h"
#include "nearest_node_walk.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace velmora::embedded;

namespace {

const Plugin& plugin(const std::string& build) {
    static std::map<std::string, std::unique_ptr<Plugin>> loaded;
    auto& p = loaded[build];
    if (!p) p = std::make_unique<Plugin>(pluginPath(build + "/nearestNodeLookup"));
    return *p;
}

// Strictly ascending grid of `count` nodes with random gaps over [0, count).
std::vector<double> randomGrid(size_t count, unsigned seed) {
    std::mt19937_64 gen(seed);
    std::uniform_real_distribution<double> gap(0.0, 2.0);
    std::vector<double> g(count);
    double x = 0;
    for (double& v : g) {
        x += gap(gen) + 1e-9;
        v = x;
    }
    return g;
}

struct Grids {
    std::vector<double> g1, g2;
};

const Grids& grids(size_t n1, size_t n2) {
    static std::map<std::pair<size_t, size_t>, std::unique_ptr<Grids>> cache;
    auto& g = cache[{n1, n2}];
    if (!g) {
        g = std::make_unique<Grids>();
        g->g1 = randomGrid(n1, 1);
        g->g2 = randomGrid(n2, 2);
        // Grid 2 over the same range as grid 1.
        const double scale = g->g1.back() / g->g2.back();
        for (double& x : g->g2) x *= scale;
    }
    return *g;
}

void setCounters(benchmark::State& state, size_t n1, size_t n2) {
    state.counters["ns_per_node"] = benchmark::Counter(
        double(n1 + n2),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void pluginBench(benchmark::State& state, std::string build, size_t n1, size_t n2) {
    const Grids& g = grids(n1, n2);
    const Value g1 = Value::row(g.g1), g2 = Value::column(g.g2);
    const CallOptions fast{false};
    for (auto _ : state) {
        CallResult r = plugin(build).call(2, {&g1, &g2}, fast);
        if (r.failed) state.SkipWithError(r.message.c_str());
        benchmark::DoNotOptimize(r.outputs.front().pr());
    }
    setCounters(state, n1, n2);
}

// c carries over and never decreases; advance while the next node is strictly nearer.
void bareWalk(const double* g1, size_t n1, const double* g2, size_t n2, double* pos,
              double* dist) {
    size_t c = 0;
    for (size_t j = 0; j < n2; ++j) {
        const double x = g2[j];
        double r = std::fabs(x - g1[c]);
        while (c + 1 < n1) {
            const double t = std::fabs(x - g1[c + 1]);
            if (!(t < r)) break;
            ++c;
            r = t;
        }
        pos[j] = double(c + 1);
        dist[j] = r;
    }
}

void walkBench(benchmark::State& state, size_t n1, size_t n2, bool freshOutputs) {
    const Grids& g = grids(n1, n2);
    std::vector<double> pos(n2), dist(n2);
    for (auto _ : state) {
        if (freshOutputs) {
            std::vector<double> p(n2), d(n2);
            bareWalk(g.g1.data(), n1, g.g2.data(), n2, p.data(), d.data());
            benchmark::DoNotOptimize(p.data());
            benchmark::DoNotOptimize(d.data());
        } else {
            bareWalk(g.g1.data(), n1, g.g2.data(), n2, pos.data(), dist.data());
            benchmark::DoNotOptimize(pos.data());
            benchmark::DoNotOptimize(dist.data());
        }
        benchmark::ClobberMemory();
    }
    setCounters(state, n1, n2);
}

void kernelBench(benchmark::State& state, size_t n1, size_t n2) {
    const Grids& g = grids(n1, n2);
    std::vector<double> pos(n2), dist(n2);
    for (auto _ : state) {
        velmora::grids::nearestNodeWalk<uint64_t>(g.g1.data(), n1, g.g2.data(), n2, pos.data(),
                                                  dist.data());
        benchmark::DoNotOptimize(pos.data());
        benchmark::DoNotOptimize(dist.data());
        benchmark::ClobberMemory();
    }
    setCounters(state, n1, n2);
}

void lowerBoundBench(benchmark::State& state, size_t n1, size_t n2) {
    const Grids& g = grids(n1, n2);
    std::vector<double> pos(n2), dist(n2);
    const double* a = g.g1.data();
    for (auto _ : state) {
        for (size_t j = 0; j < n2; ++j) {
            const double x = g.g2[j];
            size_t k = size_t(std::lower_bound(a, a + n1, x) - a);
            if (k == n1) k = n1 - 1;
            if (k > 0 && std::fabs(x - a[k - 1]) <= std::fabs(x - a[k])) --k;
            pos[j] = double(k + 1);
            dist[j] = std::fabs(x - a[k]);
        }
        benchmark::DoNotOptimize(pos.data());
        benchmark::DoNotOptimize(dist.data());
        benchmark::ClobberMemory();
    }
    setCounters(state, n1, n2);
}

void overheadBench(benchmark::State& state, bool checkedCall) {
    const Value g1 = Value::scalar(1), g2 = Value::scalar(2);
    const mxArray* prhs[2] = {g1.get(), g2.get()};
    const CallOptions fast{false};
    for (auto _ : state) {
        if (checkedCall) {
            CallResult r = plugin("macos").call(2, {&g1, &g2}, fast);
            benchmark::DoNotOptimize(r.outputs.front().pr());
        } else {
            mxArray* out[2] = {nullptr, nullptr};
            plugin("macos").callUnchecked(2, out, 2, prhs);
            Value p(out[0]), d(out[1]);  // the host frees the returned arrays
            benchmark::DoNotOptimize(p.pr());
        }
    }
}

int registerAll() {
    const size_t sizes[] = {1000, 100000, 10000000};
    std::vector<std::pair<size_t, size_t>> shapes;
    for (size_t n : {size_t{1000}, size_t{10000}, size_t{100000}, size_t{1000000},
                     size_t{10000000}})
        shapes.push_back({n, n});
    for (size_t n1 : sizes)
        for (size_t n2 : sizes)
            if (n1 != n2) shapes.push_back({n1, n2});
    for (auto [n1, n2] : shapes) {
        const std::string tail = "/N1:" + std::to_string(n1) + "/N2:" + std::to_string(n2);
        for (const char* build : {"win64", "macos", "win32"})
            benchmark::RegisterBenchmark((std::string("plugin_") + build + tail).c_str(),
                                         pluginBench, build, n1, n2);
        benchmark::RegisterBenchmark(("kernel" + tail).c_str(), kernelBench, n1, n2);
        benchmark::RegisterBenchmark(("walk" + tail).c_str(), walkBench, n1, n2, false);
        benchmark::RegisterBenchmark(("walk_fresh" + tail).c_str(), walkBench, n1, n2, true);
        benchmark::RegisterBenchmark(("lower_bound" + tail).c_str(), lowerBoundBench, n1, n2);
    }
    benchmark::RegisterBenchmark("overhead/embedded_host_call", overheadBench, true);
    benchmark::RegisterBenchmark("overhead/gateway_only", overheadBench, false);
    return 0;
}

const int registered = registerAll();

}  // namespace

BENCHMARK_MAIN();
