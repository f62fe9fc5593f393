// The BLAS names plug-ins call, bound to a 64-bit-integer BLAS library that
// the embedded host opens at run time (or to a table a test installs).
#include "embedded_host.h"

#include <dlfcn.h>

#include <cstdlib>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace velmora::embedded {
namespace {

// "name=path;name=path;..." of the 64-bit BLAS libraries found at build time.
std::vector<std::pair<std::string, std::string>> knownLibraries() {
    std::vector<std::pair<std::string, std::string>> libraries;
    std::stringstream list(VELMORA_BLAS_LIBRARIES);
    std::string entry;
    while (std::getline(list, entry, ';')) {
        auto eq = entry.find('=');
        if (eq != std::string::npos) libraries.emplace_back(entry.substr(0, eq), entry.substr(eq + 1));
    }
    return libraries;
}

// Threaded BLAS libraries cost far more per call than they gain on blocks of
// a few rows: the host runs every library on one thread.
void runSingleThreaded(void* handle) {
    using SetThreads = void (*)(int);
    for (const char* name : {"openblas_set_num_threads", "bli_thread_set_num_threads",
                             "omp_set_num_threads"})
        if (auto set = reinterpret_cast<SetThreads>(dlsym(handle, name))) set(1);
}

// The BLAS the plain names forward to. Its routines start as stand-ins that
// open the default library on their first call; after that every call costs
// one indirect jump, as little as a BLAS call on a few rows can bear. The
// pointers are constant-initialized, so they hold before any constructor runs.
struct Routines {
    decltype(BlasTable::dsymm) dsymm;
    decltype(BlasTable::dgemm) dgemm;
    decltype(BlasTable::dger) dger;
    decltype(BlasTable::daxpy) daxpy;
};

void loadingDsymm(const char*, const char*, const blasInt*, const blasInt*, const double*,
                  const double*, const blasInt*, const double*, const blasInt*, const double*,
                  double*, const blasInt*, size_t, size_t);
void loadingDgemm(const char*, const char*, const blasInt*, const blasInt*, const blasInt*,
                  const double*, const double*, const blasInt*, const double*, const blasInt*,
                  const double*, double*, const blasInt*, size_t, size_t);
void loadingDger(const blasInt*, const blasInt*, const double*, const double*, const blasInt*,
                 const double*, const blasInt*, double*, const blasInt*);
void loadingDaxpy(const blasInt*, const double*, const double*, const blasInt*, double*,
                  const blasInt*);

Routines routines = {loadingDsymm, loadingDgemm, loadingDger, loadingDaxpy};

// The installed table itself, name included, for currentBlas().
BlasTable& installed() {
    static BlasTable table;
    return table;
}

void install(const BlasTable& table) {
    installed() = table;
    routines = {table.dsymm, table.dgemm, table.dger, table.daxpy};
}

std::once_flag defaultLoaded;

void loadDefault() {
    std::call_once(defaultLoaded, [] {
        std::optional<BlasTable> table = loadBlas(defaultBlasName());
        if (!table) throw std::runtime_error("cannot open the BLAS " + defaultBlasName());
        install(*table);
    });
}

void loadingDsymm(const char* side, const char* uplo, const blasInt* m, const blasInt* n,
                  const double* alpha, const double* a, const blasInt* lda, const double* b,
                  const blasInt* ldb, const double* beta, double* c, const blasInt* ldc,
                  size_t sideLength, size_t uploLength) {
    loadDefault();
    routines.dsymm(side, uplo, m, n, alpha, a, lda, b, ldb, beta, c, ldc, sideLength,
                   uploLength);
}

void loadingDgemm(const char* transa, const char* transb, const blasInt* m, const blasInt* n,
                  const blasInt* k, const double* alpha, const double* a, const blasInt* lda,
                  const double* b, const blasInt* ldb, const double* beta, double* c,
                  const blasInt* ldc, size_t transaLength, size_t transbLength) {
    loadDefault();
    routines.dgemm(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc, transaLength,
                   transbLength);
}

void loadingDger(const blasInt* m, const blasInt* n, const double* alpha, const double* x,
                 const blasInt* incx, const double* y, const blasInt* incy, double* a,
                 const blasInt* lda) {
    loadDefault();
    routines.dger(m, n, alpha, x, incx, y, incy, a, lda);
}

void loadingDaxpy(const blasInt* n, const double* da, const double* dx, const blasInt* incx,
                  double* dy, const blasInt* incy) {
    loadDefault();
    routines.daxpy(n, da, dx, incx, dy, incy);
}

}  // namespace

std::vector<std::string> knownBlasNames() {
    std::vector<std::string> names;
    for (const auto& library : knownLibraries()) names.push_back(library.first);
    return names;
}

std::string defaultBlasName() { return VELMORA_DEFAULT_BLAS; }

std::optional<BlasTable> loadBlas(const std::string& nameOrPath) {
    std::string path = nameOrPath;
    for (const auto& library : knownLibraries())
        if (library.first == nameOrPath) path = library.second;
    // Each library keeps its own symbols, so several can be compared in one process.
    setenv("OPENBLAS_NUM_THREADS", "1", 0);
    setenv("BLIS_NUM_THREADS", "1", 0);
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return std::nullopt;
    BlasTable table;
    table.name = nameOrPath;
    table.dsymm = reinterpret_cast<decltype(table.dsymm)>(dlsym(handle, "dsymm_"));
    table.dgemm = reinterpret_cast<decltype(table.dgemm)>(dlsym(handle, "dgemm_"));
    table.dger = reinterpret_cast<decltype(table.dger)>(dlsym(handle, "dger_"));
    table.daxpy = reinterpret_cast<decltype(table.daxpy)>(dlsym(handle, "daxpy_"));
    if (!table.dsymm || !table.dgemm || !table.dger || !table.daxpy) {
        dlclose(handle);
        return std::nullopt;
    }
    runSingleThreaded(handle);
    return table;
}

const BlasTable& currentBlas() {
    loadDefault();
    return installed();
}

void useBlas(const BlasTable& table) {
    // A table installed before any call replaces the default for good.
    std::call_once(defaultLoaded, [] {});
    install(table);
}

}  // namespace velmora::embedded

using velmora::embedded::routines;

extern "C" void dsymm(const char* side, const char* uplo, const blasInt* m, const blasInt* n,
                      const double* alpha, const double* a, const blasInt* lda,
                      const double* b, const blasInt* ldb, const double* beta, double* c,
                      const blasInt* ldc) {
    routines.dsymm(side, uplo, m, n, alpha, a, lda, b, ldb, beta, c, ldc, 1, 1);
}

extern "C" void dgemm(const char* transa, const char* transb, const blasInt* m,
                      const blasInt* n, const blasInt* k, const double* alpha,
                      const double* a, const blasInt* lda, const double* b,
                      const blasInt* ldb, const double* beta, double* c, const blasInt* ldc) {
    routines.dgemm(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc, 1, 1);
}

extern "C" void dger(const blasInt* m, const blasInt* n, const double* alpha, const double* x,
                     const blasInt* incx, const double* y, const blasInt* incy, double* a,
                     const blasInt* lda) {
    routines.dger(m, n, alpha, x, incx, y, incy, a, lda);
}

extern "C" void daxpy(const blasInt* n, const double* da, const double* dx, const blasInt* incx,
                      double* dy, const blasInt* incy) {
    routines.daxpy(n, da, dx, incx, dy, incy);
}
