// collocationResidual through the embedded host, side by side with a bare
// loop over raw arrays and a streaming copy of as many bytes (the memory
// bandwidth floor).
//
// Names: <variant>/collocationResidual/n:<states>/N:<steps>, with the variants
//   plugin       Plugin::callAsHost with two outputs, as a production host calls:
//                checks, creation of the two zero-filled outputs, the kernel,
//                freeing them afterwards
//   plugin_one   the same with one output (no sums made)
//   kernel       the kernel function into outputs made once
//   bare         a plain loop over raw arrays into outputs made once
//   bare_fresh   the plain loop into zero-filled outputs made on every call, as
//                the host makes them
//   copy         memcpy of X into one output and F into the other: the same bytes
//                read and written as the kernel, no arithmetic
// and overhead/<how> for the per-call cost at n = 1, N = 2: host_call as the
// plugin rows call, checked_call the tests' checking call (guards, sentinels,
// input snapshots), gateway_only the gateway called bare, kernel_only.
#include "embedded_host.h"
#include "host_allocator.h"
#include "trapezoidal_defects.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace velmora::embedded;

namespace {

const Plugin& plugin() {
    static Plugin p(pluginPath("collocationResidual"));
    return p;
}

struct Data {
    size_t n, N;
    std::vector<double> X, F, h;
    Data(size_t states, size_t steps)
        : n(states), N(steps), X(states * steps), F(states * steps), h(steps - 1) {
        for (size_t i = 0; i < X.size(); ++i) {
            X[i] = std::sin(0.001 * double(i));
            F[i] = std::cos(0.002 * double(i));
        }
        for (size_t k = 0; k < h.size(); ++k) h[k] = 1e-3 * (1 + double(k % 7));
    }
    size_t outputs() const { return n * (N - 1); }
};

// Bytes the kernel moves: X and F read, D and S written.
void setCounters(benchmark::State& state, const Data& d) {
    const double bytes = double(2 * d.X.size() + 2 * d.outputs()) * sizeof(double);
    state.SetBytesProcessed(static_cast<int64_t>(double(state.iterations()) * bytes));
    state.counters["ns_per_element"] = benchmark::Counter(
        double(d.outputs()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void pluginBench(benchmark::State& state, size_t n, size_t N, int nlhs) {
    const Data d(n, N);
    const Value X = Value::doubles({n, N}, d.X), F = Value::doubles({n, N}, d.F),
                h = Value::row(d.h);
    for (auto _ : state) {
        CallResult r = plugin().callAsHost(nlhs, {&X, &F, &h});
        if (r.failed) state.SkipWithError(r.message.c_str());
        benchmark::DoNotOptimize(r.outputs.front().pr());
    }
    setCounters(state, d);
}

void kernelBench(benchmark::State& state, size_t n, size_t N) {
    const Data d(n, N);
    std::vector<double> D(d.outputs()), S(d.outputs());
    for (auto _ : state) {
        velmora::collocation::trapezoidalDefects(n, N, d.X.data(), d.F.data(), d.h.data(),
                                                 D.data(), S.data());
        benchmark::DoNotOptimize(D.data());
        benchmark::ClobberMemory();
    }
    setCounters(state, d);
}

// D(i,k) = (X(i,k+1) - X(i,k)) - (F(i,k+1) + F(i,k)) * h(k), S the sums.
void bareLoop(const Data& d, double* D, double* S) {
    const size_t n = d.n;
    const double *X = d.X.data(), *F = d.F.data(), *h = d.h.data();
    for (size_t k = 0; k + 1 < d.N; ++k)
        for (size_t i = 0; i < n; ++i) {
            const size_t p = i + k * n;
            const double s = F[p + n] + F[p];
            S[p] = s;
            D[p] = (X[p + n] - X[p]) - s * h[k];
        }
}

void bareBench(benchmark::State& state, size_t n, size_t N, bool freshOutputs) {
    const Data d(n, N);
    std::vector<double> D(d.outputs()), S(d.outputs());
    for (auto _ : state) {
        if (freshOutputs) {
            std::vector<double> D2(d.outputs()), S2(d.outputs());
            bareLoop(d, D2.data(), S2.data());
            benchmark::DoNotOptimize(D2.data());
            benchmark::DoNotOptimize(S2.data());
            benchmark::ClobberMemory();
        } else {
            bareLoop(d, D.data(), S.data());
            benchmark::DoNotOptimize(D.data());
            benchmark::DoNotOptimize(S.data());
            benchmark::ClobberMemory();
        }
    }
    setCounters(state, d);
}

void copyBench(benchmark::State& state, size_t n, size_t N) {
    const Data d(n, N);
    std::vector<double> D(d.outputs()), S(d.outputs());
    const size_t bytes = d.outputs() * sizeof(double);
    for (auto _ : state) {
        std::memcpy(D.data(), d.X.data(), bytes);
        std::memcpy(S.data(), d.F.data(), bytes);
        benchmark::DoNotOptimize(D.data());
        benchmark::DoNotOptimize(S.data());
        benchmark::ClobberMemory();
    }
    setCounters(state, d);
}

// Per-call cost at the smallest useful size, one interval of one state.
void overheadBench(benchmark::State& state, int how) {
    const Value X = Value::row({0, 1}), F = Value::row({1, 2}), h = Value::scalar(0.5);
    const mxArray* prhs[3] = {X.get(), F.get(), h.get()};
    double D[1], S[1];
    const double x[2] = {0, 1}, f[2] = {1, 2}, step = 0.5;
    for (auto _ : state) {
        if (how == 0) {
            CallResult r = plugin().call(2, {&X, &F, &h});
            benchmark::DoNotOptimize(r.outputs.front().pr());
        } else if (how == 3) {
            CallResult r = plugin().callAsHost(2, {&X, &F, &h});
            benchmark::DoNotOptimize(r.outputs.front().pr());
        } else if (how == 1) {
            mxArray* out[2] = {nullptr, nullptr};
            plugin().callUnchecked(2, out, 3, prhs);
            Value d(out[0]), s(out[1]);  // the host frees the returned arrays
            benchmark::DoNotOptimize(d.pr());
        } else {
            velmora::collocation::trapezoidalDefects(1, 2, x, f, &step, D, S);
            benchmark::DoNotOptimize(D);
            benchmark::ClobberMemory();
        }
    }
}

int registerAll() {
    for (size_t n : {size_t{10}, size_t{100}})
        for (size_t N : {size_t{1000}, size_t{10000}, size_t{100000}}) {
            const std::string tail =
                "/collocationResidual/n:" + std::to_string(n) + "/N:" + std::to_string(N);
            benchmark::RegisterBenchmark(("plugin" + tail).c_str(), pluginBench, n, N, 2);
            benchmark::RegisterBenchmark(("plugin_one" + tail).c_str(), pluginBench, n, N, 1);
            benchmark::RegisterBenchmark(("kernel" + tail).c_str(), kernelBench, n, N);
            benchmark::RegisterBenchmark(("bare" + tail).c_str(), bareBench, n, N, false);
            benchmark::RegisterBenchmark(("bare_fresh" + tail).c_str(), bareBench, n, N, true);
            benchmark::RegisterBenchmark(("copy" + tail).c_str(), copyBench, n, N);
        }
    benchmark::RegisterBenchmark("overhead/host_call", overheadBench, 3);
    benchmark::RegisterBenchmark("overhead/checked_call", overheadBench, 0);
    benchmark::RegisterBenchmark("overhead/gateway_only", overheadBench, 1);
    benchmark::RegisterBenchmark("overhead/kernel_only", overheadBench, 2);
    return 0;
}

const int registered = registerAll();

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv); }
