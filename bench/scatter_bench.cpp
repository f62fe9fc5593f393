// The index-list plug-ins through the embedded host, side by side with a
// bare loop over raw arrays making the same updates in the same order.
//
// Names: <variant>/<plug-in>/pairs:<n>/target:<elements>/<order>, with the
// variants "plugin" (the embedded host's call as a production host makes it:
// no snapshots or guard bytes, plain zeroed outputs), "bare" (the plain loop),
// "bare_fresh" (scatterSumScaled's loop into a fresh copy each call), and
// overhead/<how> for the cheapest call there is: host_call as the plugin
// rows make it, checked_call the tests' checking call (guards, sentinels, input
// snapshots), gateway_only the gateway called bare.
#include "embedded_host.h"
#include "host_allocator.h"
#include "scatter_members.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

using namespace velmora::embedded;
using velmora::scatter::kMembers;
using velmora::scatter::Member;
using velmora::scatter::Update;

namespace {

struct Data {
    std::vector<uint32_t> a, b, c;  // 1-based positions
    std::vector<double> weights;
    size_t size = 0;                // elements of every value array
};

// One data set per (pairs, size, order), made once.
const Data& data(size_t pairs, size_t size, bool random) {
    static std::map<std::tuple<size_t, size_t, bool>, std::unique_ptr<Data>> cache;
    auto& d = cache[{pairs, size, random}];
    if (d) return *d;
    d = std::make_unique<Data>();
    d->size = size;
    std::mt19937_64 gen(pairs * 31 + size);
    std::uniform_int_distribution<uint32_t> pick(1, static_cast<uint32_t>(size));
    for (auto* list : {&d->a, &d->b, &d->c}) {
        list->resize(pairs);
        for (size_t k = 0; k < pairs; ++k)
            (*list)[k] = random ? pick(gen) : static_cast<uint32_t>(k % size + 1);
    }
    d->weights.assign(pairs, 0.5);
    return *d;
}

Value listValue(const std::vector<uint32_t>& v) { return Value::uint32s({v.size(), 1}, v); }

// The inputs of one member's call, in its order.
std::vector<Value> inputsFor(Update update, const Data& d) {
    Value target = Value::doubles({d.size, 1}, std::vector<double>(d.size, 1.0));
    Value values = Value::doubles({d.size, 1}, std::vector<double>(d.size, 0.25));
    Value weights = Value::doubles({d.weights.size(), 1}, d.weights);
    std::vector<Value> in;
    in.push_back(target);
    in.push_back(listValue(d.a));
    switch (update) {
        case Update::increment:
        case Update::decrement: break;
        case Update::sum: in.push_back(values); in.push_back(listValue(d.b)); break;
        case Update::sumScaled:
            in.push_back(values); in.push_back(listValue(d.b)); in.push_back(weights); break;
        case Update::deductProduct:
            in.push_back(values); in.push_back(listValue(d.b));
            in.push_back(values); in.push_back(listValue(d.c)); break;
        case Update::deductScaledProduct:
            in.push_back(values); in.push_back(listValue(d.b)); in.push_back(weights);
            in.push_back(values); in.push_back(listValue(d.c)); break;
    }
    // Input 1 unshared from the start, as a script's own variable is.
    mxUnshareArray(in[0].get(), 1);
    return in;
}

void setCounters(benchmark::State& state, size_t pairs) {
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * pairs));
    state.counters["ns_per_pair"] = benchmark::Counter(
        static_cast<double>(pairs), benchmark::Counter::kIsIterationInvariantRate |
                                        benchmark::Counter::kInvert);
}

enum class How { hostCall, checkedCall, gatewayOnly };

void pluginBench(benchmark::State& state, Member m, size_t pairs, size_t size, bool random,
                 How how) {
    static std::map<std::string, std::unique_ptr<Plugin>> plugins;
    auto& p = plugins[m.name];
    if (!p) p = std::make_unique<Plugin>(pluginPath(m.name));
    std::vector<Value> in = inputsFor(m.update, data(pairs, size, random));
    std::vector<const mxArray*> prhs;
    for (const Value& v : in) prhs.push_back(v.get());
    std::vector<const Value*> args;
    for (const Value& v : in) args.push_back(&v);
    for (auto _ : state) {
        if (how == How::hostCall) {
            CallResult r = p->callAsHost(1, args);
            if (r.failed) state.SkipWithError(r.message.c_str());
            benchmark::DoNotOptimize(r);
        } else if (how == How::checkedCall) {
            CallResult r = p->call(1, args);
            if (!r.ok()) state.SkipWithError(r.message.c_str());
            benchmark::DoNotOptimize(r);
        } else {
            mxArray* out[1] = {nullptr};
            p->callUnchecked(1, out, static_cast<int>(prhs.size()), prhs.data());
            Value result(out[0]);  // the host frees the returned array
        }
    }
    setCounters(state, pairs);
}

// The same updates in the same order over raw arrays, no checks. With
// `freshCopy`, scatterSumScaled's copy is new memory every call, as a host's
// duplicate is, rather than a buffer kept from call to call.
void bareBench(benchmark::State& state, Member m, size_t pairs, size_t size, bool random,
               bool freshCopy) {
    const Data& d = data(pairs, size, random);
    std::vector<double> target(size, 1.0), values(size, 0.25), copy(size);
    const uint32_t *a = d.a.data(), *b = d.b.data(), *c = d.c.data();
    const double* w = d.weights.data();
    const double* s = values.data();
    for (auto _ : state) {
        double* t = target.data();
        switch (m.update) {
            case Update::sum:
                for (size_t k = 0; k < pairs; ++k) t[a[k] - 1] = s[b[k] - 1] + t[a[k] - 1];
                break;
            case Update::increment:
                for (size_t k = 0; k < pairs; ++k) t[a[k] - 1] = t[a[k] - 1] + 1.0;
                break;
            case Update::decrement:
                for (size_t k = 0; k < pairs; ++k) t[a[k] - 1] = t[a[k] - 1] - 1.0;
                break;
            case Update::sumScaled: {
                double* fresh =
                    freshCopy ? static_cast<double*>(std::calloc(size, sizeof(double))) : nullptr;
                double* into = freshCopy ? fresh : copy.data();
                std::memcpy(into, t, size * sizeof(double));
                t = into;
                for (size_t k = 0; k < pairs; ++k)
                    t[a[k] - 1] = s[b[k] - 1] * w[k] + t[a[k] - 1];
                benchmark::DoNotOptimize(t);
                std::free(fresh);
                break;
            }
            case Update::deductProduct:
                for (size_t k = 0; k < pairs; ++k)
                    t[a[k] - 1] = t[a[k] - 1] - s[c[k] - 1] * s[b[k] - 1];
                break;
            case Update::deductScaledProduct:
                for (size_t k = 0; k < pairs; ++k)
                    t[a[k] - 1] = t[a[k] - 1] - s[c[k] - 1] * s[b[k] - 1] * w[k];
                break;
        }
        benchmark::DoNotOptimize(t);
        benchmark::ClobberMemory();
    }
    setCounters(state, pairs);
}

// Per-call cost of the host: the cheapest call there is (no pairs).
void hostOverhead(benchmark::State& state, How how) {
    const Member& m = velmora::scatter::memberOf(Update::increment);
    pluginBench(state, m, 0, 1, false, how);
}

const size_t kSmallTarget = size_t{1} << 13;  // 64 KiB of doubles: in cache
const size_t kLargeTarget = size_t{1} << 25;  // 256 MiB: far beyond the cache

int registerAll() {
    for (const Member& m : kMembers)
        for (size_t pairs : {size_t{1000}, size_t{10000}, size_t{100000}, size_t{1000000},
                             size_t{10000000}})
            for (size_t size : {kSmallTarget, kLargeTarget})
                for (bool random : {false, true}) {
                    std::string tail = std::string(m.name) + "/pairs:" + std::to_string(pairs) +
                                       "/target:" + std::to_string(size) +
                                       (random ? "/random" : "/sequential");
                    benchmark::RegisterBenchmark(("bare/" + tail).c_str(), bareBench, m, pairs,
                                                 size, random, false);
                    if (m.update == Update::sumScaled)
                        benchmark::RegisterBenchmark(("bare_fresh/" + tail).c_str(), bareBench,
                                                     m, pairs, size, random, true);
                    benchmark::RegisterBenchmark(("plugin/" + tail).c_str(), pluginBench, m,
                                                 pairs, size, random, How::hostCall);
                }
    benchmark::RegisterBenchmark("overhead/host_call", hostOverhead, How::hostCall);
    benchmark::RegisterBenchmark("overhead/checked_call", hostOverhead, How::checkedCall);
    benchmark::RegisterBenchmark("overhead/gateway_only", hostOverhead, How::gatewayOnly);
    return 0;
}

const int registered = registerAll();

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv); }
