// Cost per block of pagePremultiply and pageCongruence, side by side with
// their floor, for every installed 64-bit BLAS:
//   library  a bare loop making the same BLAS calls on raw arrays, straight
//            into the library's entry points;
//   floor    the same loop through the host's plain BLAS names, as the
//            plug-in calls them;
//   plugin   the plug-in through the embedded host's call as a production
//            host makes it (no snapshots or guard bytes, plain outputs).
//
//   pages_bench --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true
//               --benchmark_report_aggregates_only=true
//
// Names read <product>/<blas>/<variant>/<plug-in>/n:<n>/b:<b>, with n = m (or n = r)
// the block size and b the blocks per page; per_block is the time of one
// block. On a shared machine read the _min aggregate.
#include "embedded_host.h"
#include "host_allocator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace velmora::embedded;

enum class Product { premultiply, congruence };

// The plug-in that computes a product.
const char* pluginName(Product product) {
    return product == Product::premultiply ? "pagePremultiply" : "pageCongruence";
}

struct Config {
    Product product;
    mwSize n;  // block size, and the free size of the multiplier
    mwSize b;  // blocks per page
    // Enough pages that one call outweighs its fixed cost, few enough that
    // the stacks stay in a core's cache: about 2^15 elements per block
    // stack, at least 32 blocks.
    mwSize pages() const { return std::max<mwSize>(32, (mwSize{1} << 15) / (n * n)) / b; }
    mwSize blocks() const { return pages() * b; }
};

const char side = 'R', left = 'L', lower = 'L', transposed = 'T', plain = 'N';
const double one = 1.0, zero = 0.0;
const blasInt step = 1;

// The host's plain names, in the shape of a library table.
struct PlainNames {
    void dsymm(VELMORA_DSYMM_PARAMETERS(blasInt), VELMORA_DSYMM_LENGTHS) const {
        (void)sideLength, (void)uploLength;
        ::dsymm(side, uplo, m, n, alpha, a, lda, b, ldb, beta, c, ldc);
    }
    void dgemm(VELMORA_DGEMM_PARAMETERS(blasInt), VELMORA_DGEMM_LENGTHS) const {
        (void)transaLength, (void)transbLength;
        ::dgemm(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
    }
    void daxpy(VELMORA_DAXPY_PARAMETERS(blasInt)) const { ::daxpy(n, da, dx, incx, dy, incy); }
};

// The calls pagePremultiply makes, on raw arrays.
template <class Blas>
void premultiplyFloor(const Blas& blas, const Config& c, const double* H, const double* J,
                      double* Y) {
    const blasInt n = static_cast<blasInt>(c.n), r = n, ldH = static_cast<blasInt>(c.b * c.n),
                  ldY = ldH;
    for (mwSize p = 0; p < c.pages(); ++p)
        for (mwSize j = 0; j < c.b; ++j)
            blas.dsymm(&side, &lower, &r, &n, &one, H + p * c.b * c.n * c.n + j * c.n, &ldH,
                       J + p * c.n * c.n, &r, &zero, Y + p * c.b * c.n * c.n + j * c.n, &ldY, 1,
                       1);
}

// The calls pageCongruence makes, on raw arrays.
template <class Blas>
void congruenceFloor(const Blas& blas, const Config& c, const double* H, const double* J,
                     double* Y, double* S) {
    const blasInt n = static_cast<blasInt>(c.n), m = n, b = static_cast<blasInt>(c.b);
    const blasInt ldH = static_cast<blasInt>(c.b * c.n), ldY = ldH;
    const mwSize P = c.pages(), page = c.b * c.n * c.n;
    if (c.n == 1) {
        for (mwSize p = 0; p < P; ++p) {
            const double square = J[p] * J[p];
            blas.daxpy(&b, &square, H + p * c.b, &step, Y + p * c.b, &step);
        }
        return;
    }
    for (mwSize p = 0; p < P; ++p)
        for (mwSize j = 0; j < c.b; ++j) {
            blas.dsymm(&left, &lower, &n, &m, &one, H + p * page + j * c.n, &ldH,
                       J + p * c.n * c.n, &n, &zero, S, &n, 1, 1);
            blas.dgemm(&transposed, &plain, &m, &m, &n, &one, J + p * c.n * c.n, &n, S, &n,
                       &zero, Y + p * page + j * c.n, &ldY, 1, 1);
        }
}

// Symmetric blocks (both triangles set, as a caller's would be) and multipliers.
struct Inputs {
    std::vector<double> H, J;
    Dims hDims, jDims;
};

Inputs makeInputs(const Config& c) {
    std::mt19937_64 random(c.n * 131 + c.b);
    std::uniform_real_distribution<double> uniform(-1, 1);
    Inputs in;
    const mwSize P = c.pages(), rows = c.b * c.n;
    in.hDims = {rows, c.n, P};
    in.jDims = {c.n, c.n, P};
    in.H.resize(rows * c.n * P);
    for (mwSize p = 0; p < P; ++p)
        for (mwSize col = 0; col < c.n; ++col)
            for (mwSize row = 0; row < rows; ++row) {
                const mwSize a = row % c.n, block = row / c.n;
                double& h = in.H[p * rows * c.n + row + col * rows];
                if (a >= col)
                    h = uniform(random);
                else
                    h = in.H[p * rows * c.n + block * c.n + col + a * rows];
            }
    in.J.resize(c.n * c.n * P);
    for (double& v : in.J) v = uniform(random);
    return in;
}

void setPerBlock(benchmark::State& state, const Config& c) {
    state.counters["per_block"] = benchmark::Counter(
        static_cast<double>(c.blocks()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

template <class Blas>
void runLoop(benchmark::State& state, const Config& c, const Blas& blas) {
    Inputs in = makeInputs(c);
    std::vector<double> Y(c.blocks() * c.n * c.n), S(c.n * c.n);
    for (auto _ : state) {
        if (c.product == Product::premultiply)
            premultiplyFloor(blas, c, in.H.data(), in.J.data(), Y.data());
        else
            congruenceFloor(blas, c, in.H.data(), in.J.data(), Y.data(), S.data());
        benchmark::DoNotOptimize(Y.data());
        benchmark::ClobberMemory();
    }
    setPerBlock(state, c);
}

void runLibrary(benchmark::State& state, Config c, BlasTable blas) { runLoop(state, c, blas); }

void runFloor(benchmark::State& state, Config c, BlasTable blas) {
    const BlasTable before = currentBlas();
    useBlas(blas);
    runLoop(state, c, PlainNames{});
    useBlas(before);
}

void runPlugin(benchmark::State& state, Config c, BlasTable blas) {
    const BlasTable before = currentBlas();
    useBlas(blas);
    static const Plugin premultiply(pluginPath(pluginName(Product::premultiply)));
    static const Plugin congruence(pluginPath(pluginName(Product::congruence)));
    const Plugin& plugin = c.product == Product::premultiply ? premultiply : congruence;
    Inputs in = makeInputs(c);
    Value H = Value::doubles(in.hDims, in.H), J = Value::doubles(in.jDims, in.J);
    for (auto _ : state) {
        CallResult result = plugin.callAsHost(1, {&H, &J});
        if (result.failed) {
            state.SkipWithError(("call failed: " + result.message).c_str());
            break;
        }
        benchmark::DoNotOptimize(result.outputs.data());
    }
    setPerBlock(state, c);
    useBlas(before);
}

}  // namespace

int main(int argc, char** argv) {
    keepFreedMemoryForNextCall();
    benchmark::Initialize(&argc, argv);
    std::vector<BlasTable> tables;
    for (const std::string& name : knownBlasNames())
        if (std::optional<BlasTable> table = loadBlas(name)) tables.push_back(*table);

    for (Product product : {Product::congruence, Product::premultiply})
        for (mwSize n : {1, 2, 3, 4, 6, 8, 12, 16, 32, 64})
            for (mwSize b : {1, 4})
                for (const BlasTable& blas : tables) {
                    const Config c{product, n, b};
                    const std::string tail = std::string("/") + pluginName(product) + "/n:" +
                                             std::to_string(n) + "/b:" + std::to_string(b);
                    const std::string head =
                        std::string(product == Product::premultiply ? "premultiply/"
                                                                    : "congruence/") +
                        blas.name;
                    for (auto [variant, run] : {std::pair{"/library", runLibrary},
                                                {"/floor", runFloor}, {"/plugin", runPlugin}})
                        benchmark::RegisterBenchmark((head + variant + tail).c_str(), run, c,
                                                     blas)
                            ->Unit(benchmark::kMicrosecond)
                            ->ComputeStatistics("min", [](const std::vector<double>& v) {
                                return *std::min_element(v.begin(), v.end());
                            });
                }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
