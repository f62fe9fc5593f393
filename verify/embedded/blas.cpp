// The BLAS names plug-ins call, bound to a 64-bit-integer BLAS library that
// the embedded host opens at run time (or to a table a test installs).
#include "dynamic_library.h"
#include "embedded_host.h"
#include "reference_blas.h"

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
        if (auto set = reinterpret_cast<SetThreads>(detail::librarySymbol(handle, name))) set(1);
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

void loadingDsymm(VELMORA_DSYMM_PARAMETERS(blasInt), VELMORA_DSYMM_LENGTHS);
void loadingDgemm(VELMORA_DGEMM_PARAMETERS(blasInt), VELMORA_DGEMM_LENGTHS);
void loadingDger(VELMORA_DGER_PARAMETERS(blasInt));
void loadingDaxpy(VELMORA_DAXPY_PARAMETERS(blasInt));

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

void loadingDsymm(VELMORA_DSYMM_PARAMETERS(blasInt), VELMORA_DSYMM_LENGTHS) {
    loadDefault();
    routines.dsymm(side, uplo, m, n, alpha, a, lda, b, ldb, beta, c, ldc, sideLength,
                   uploLength);
}

void loadingDgemm(VELMORA_DGEMM_PARAMETERS(blasInt), VELMORA_DGEMM_LENGTHS) {
    loadDefault();
    routines.dgemm(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc, transaLength,
                   transbLength);
}

void loadingDger(VELMORA_DGER_PARAMETERS(blasInt)) {
    loadDefault();
    routines.dger(m, n, alpha, x, incx, y, incy, a, lda);
}

void loadingDaxpy(VELMORA_DAXPY_PARAMETERS(blasInt)) {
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
    BlasTable table;
    table.name = nameOrPath;
    // A library with no path is the plain reference of the four routines
    // built into the host (reference_blas.h), where no BLAS is packaged for
    // the target (Windows).
    if (path.empty()) {
        table.dsymm = reference::dsymm;
        table.dgemm = reference::dgemm;
        table.dger = reference::dger;
        table.daxpy = reference::daxpy;
        return table;
    }
#if !defined(_WIN32)
    // Each library keeps its own symbols, so several can be compared in one process.
    setenv("OPENBLAS_NUM_THREADS", "1", 0);
    setenv("BLIS_NUM_THREADS", "1", 0);
#endif
    void* handle = detail::openLibrary(path);
    if (!handle) return std::nullopt;
    table.dsymm = reinterpret_cast<decltype(table.dsymm)>(detail::librarySymbol(handle, "dsymm_"));
    table.dgemm = reinterpret_cast<decltype(table.dgemm)>(detail::librarySymbol(handle, "dgemm_"));
    table.dger = reinterpret_cast<decltype(table.dger)>(detail::librarySymbol(handle, "dger_"));
    table.daxpy = reinterpret_cast<decltype(table.daxpy)>(detail::librarySymbol(handle, "daxpy_"));
    if (!table.dsymm || !table.dgemm || !table.dger || !table.daxpy) {
        detail::closeLibrary(handle);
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

extern "C" void dsymm(VELMORA_DSYMM_PARAMETERS(blasInt)) {
    routines.dsymm(side, uplo, m, n, alpha, a, lda, b, ldb, beta, c, ldc, 1, 1);
}

extern "C" void dgemm(VELMORA_DGEMM_PARAMETERS(blasInt)) {
    routines.dgemm(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc, 1, 1);
}

extern "C" void dger(VELMORA_DGER_PARAMETERS(blasInt)) {
    routines.dger(m, n, alpha, x, incx, y, incy, a, lda);
}

extern "C" void daxpy(VELMORA_DAXPY_PARAMETERS(blasInt)) {
    routines.daxpy(n, da, dx, incx, dy, incy);
}

#if defined(VELMORA_BLAS_FORTRAN_NAMES)
// libmwblas for Linux: the same routines by the Fortran names MATLAB's
// libmwblas exports (64-bit integers, no trailing option lengths), which a
// MEX file reaches through host/matlab/blas.cpp.
extern "C" void dsymm_(VELMORA_DSYMM_PARAMETERS(blasInt)) {
    routines.dsymm(side, uplo, m, n, alpha, a, lda, b, ldb, beta, c, ldc, 1, 1);
}

extern "C" void dgemm_(VELMORA_DGEMM_PARAMETERS(blasInt)) {
    routines.dgemm(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc, 1, 1);
}

extern "C" void dger_(VELMORA_DGER_PARAMETERS(blasInt)) {
    routines.dger(m, n, alpha, x, incx, y, incy, a, lda);
}

extern "C" void daxpy_(VELMORA_DAXPY_PARAMETERS(blasInt)) {
    routines.daxpy(n, da, dx, incx, dy, incy);
}
#endif
