// Every plug-in of this program's family (VELMORA_BENCH_FAMILY) on a call
// drawn as the tests draw theirs: its reference's random-call maker (pairs,
// nodes or elements of about <size>), the first drawn call the plug-in
// accepts, called as a production host calls it. A plug-in is measured from
// the moment it is registered and has a reference entry, before its family's
// own rows (a plain loop beside it) are written. The drawn values include
// the subnormal ones the tests meet, so these rows time a call's whole path,
// not the arithmetic on plain values.
//
// Names: drawn/plugin/<plug-in file>/size:<size>; counter
// ns_per_input_element: time / the elements of all its inputs (a maker may
// cap the size it is asked for).
//
// A family program's own rows come from bench/<family>_bench.cpp; a family
// without one gets its main from here (VELMORA_BENCH_MAIN).
#include "catalogue.h"
#include "embedded_host.h"
#include "host_allocator.h"
#include "plugin_list.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using namespace velmora::embedded;
using velmora::reference::PluginReference;

namespace {

std::vector<const Value*> pointers(const std::vector<Value>& values) {
    std::vector<const Value*> p;
    for (const Value& v : values) p.push_back(&v);
    return p;
}

// The first call drawn with seeds 1, 2, ... that the plug-in accepts.
std::vector<Value> acceptedCall(const PluginReference& r, const Plugin& plugin, size_t size) {
    if (!r.random)
        throw std::runtime_error("the reference entry of " + r.file + " draws no calls");
    for (unsigned seed = 1; seed <= 64; ++seed) {
        std::seed_seq sequence{static_cast<unsigned>(size), seed};
        std::mt19937_64 random(sequence);
        std::vector<Value> inputs = r.random(random, size);
        if (!plugin.callAsHost(r.nlhs, pointers(inputs)).failed) return inputs;
    }
    throw std::runtime_error(r.file + " refused 64 drawn calls of size " + std::to_string(size));
}

void drawnCall(benchmark::State& state, const std::string& file, size_t size) {
    size_t elements = 0;
    try {
        const PluginReference& r = velmora::reference::pluginReference(file);
        const Plugin plugin(pluginPath(file));
        const std::vector<Value> inputs = acceptedCall(r, plugin, size);
        const std::vector<const Value*> args = pointers(inputs);
        for (const Value& v : inputs) elements += mxGetNumberOfElements(v.get());
        for (auto _ : state) {
            CallResult result = plugin.callAsHost(r.nlhs, args);
            if (result.failed) {
                state.SkipWithError(("call failed: " + result.message).c_str());
                break;
            }
            benchmark::DoNotOptimize(result.outputs.data());
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    state.counters["ns_per_input_element"] = benchmark::Counter(
        static_cast<double>(elements),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

const int registered = [] {
    try {
        for (const auto& listed : velmora::registry::registeredPlugins()) {
            if (listed.family != VELMORA_BENCH_FAMILY) continue;
            for (size_t size : {size_t{1000}, size_t{100000}}) {
                const std::string name =
                    "drawn/plugin/" + listed.file() + "/size:" + std::to_string(size);
                benchmark::RegisterBenchmark(name.c_str(), drawnCall, listed.file(), size);
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        std::exit(1);
    }
    return 0;
}();

}  // namespace

#ifdef VELMORA_BENCH_MAIN
int main(int argc, char** argv) { return runBenchmarks(argc, argv); }
#endif
