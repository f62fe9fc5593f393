// Loading a plug-in and calling its gateway as a host does.
#include "host_state.h"
#include "unassigned_outputs.h"

#include "dynamic_library.h"

#if defined(VELMORA_MACHO_PLUGINS)
#include "apple_variadic.h"
#include "libsystem.h"
#include "macho_bundle.h"

#include <dlfcn.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace velmora::embedded {
namespace {

using namespace detail;

// Slots past the last one the plug-in may write hold this value; a host
// provides exactly max(nlhs, 1) slots and a write past them corrupts it.
// (Its low 32 bits in a 32-bit process.)
mxArray* const kSlotSentinel = reinterpret_cast<mxArray*>(static_cast<uintptr_t>(UINT64_C(0x5107DEADBEEF)));
constexpr size_t kSentinelSlots = 8;

struct Snapshot {
    Dims dims;
    std::vector<unsigned char> real, imag;
};

Snapshot snapshot(const mxArray* array) {
    DataView view = viewData(array);
    Snapshot s;
    s.dims.assign(mxGetDimensions_730(array),
                  mxGetDimensions_730(array) + mxGetNumberOfDimensions_730(array));
    s.real.assign(view.real, view.real + view.realBytes);
    if (view.imag) s.imag.assign(view.imag, view.imag + view.imagBytes);
    return s;
}

bool sameAs(const Snapshot& s, const mxArray* array) {
    DataView view = viewData(array);
    Dims dims(mxGetDimensions_730(array),
              mxGetDimensions_730(array) + mxGetNumberOfDimensions_730(array));
    return dims == s.dims && view.realBytes == s.real.size() &&
           std::equal(s.real.begin(), s.real.end(), view.real) &&
           view.imagBytes == s.imag.size() &&
           std::equal(s.imag.begin(), s.imag.end(), view.imag);
}

// Ends a call's book-keeping whichever way the gateway returns.
struct FrameScope {
    CallFrame frame;
    FrameScope() { setCurrentFrame(&frame); }
    ~FrameScope() { setCurrentFrame(nullptr); }
};

}  // namespace

#if defined(VELMORA_MACHO_PLUGINS)
// A macOS MEX file's imports, bound as MATLAB's libraries and macOS bind
// them: the mx... operations from libmx and the mex... ones from libmex are
// this host's functions of those names (exported by the library this file is
// part of), on arm64 through the entries that read Apple's variadic
// arguments; libmwblas's Fortran names (dsymm_, ...: 64-bit integers, no
// option lengths) are this host's BLAS routines of the plain names, which
// take the same arguments; libSystem's names are the C library's.
namespace detail {
namespace {

// Where the library that defines `function` is loaded.
const void* libraryOf(const void* function) {
    Dl_info info{};
    return function && dladdr(function, &info) ? info.dli_fbase : nullptr;
}

// The host's own function named `name`, defined in the same library as
// `sibling` (the host's arrays, or its BLAS binding): not a function of
// that name the host merely reaches (the C library, a BLAS library).
void* hostFunction(const std::string& name, const void* sibling) {
    void* function = dlsym(RTLD_DEFAULT, name.c_str());
    if (!function || libraryOf(function) != libraryOf(sibling)) return nullptr;
    return function;
}

bool startsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

void* hostImport(const macho::Import& import) {
    if (import.library == macho::kLibSystem) return macho::libSystemSymbol(import.symbol);
    if (import.symbol.size() < 2 || import.symbol[0] != '_') return nullptr;
    const std::string name = import.symbol.substr(1);
    const bool fromMx = import.library == "@rpath/libmx.dylib" && startsWith(name, "mx");
    const bool fromMex = import.library == "@rpath/libmex.dylib" && startsWith(name, "mex");
    if (fromMx || fromMex) {
        void* function = hostFunction(name, reinterpret_cast<const void*>(&mxGetPr));
        if (function && macho::isHostVariadic(name))
            return macho::hostVariadicEntry(name, function);
        return function;
    }
    if (import.library == "@rpath/libmwblas.dylib" && name.size() > 1 && name.back() == '_')
        return hostFunction(name.substr(0, name.size() - 1),
                            reinterpret_cast<const void*>(&::dsymm));
    return nullptr;
}

}  // namespace

void* openPlugin(const std::string& path, std::string& error) {
    try {
        return new macho::Bundle(path, hostImport);
    } catch (const macho::BundleError& e) {
        error = e.what();
        return nullptr;
    }
}

void* pluginSymbol(void* plugin, const char* name) {
    return static_cast<macho::Bundle*>(plugin)->symbol(std::string("_") + name);
}

void closePlugin(void* plugin) { delete static_cast<macho::Bundle*>(plugin); }

}  // namespace detail
#endif

Plugin::Plugin(const std::string& path) : path_(path) {
    std::string error;
    handle_ = openPlugin(path, error);
    if (!handle_) throw std::runtime_error("cannot load plug-in " + path + ": " + error);
    gateway_ = reinterpret_cast<decltype(gateway_)>(pluginSymbol(handle_, "mexFunction"));
    if (!gateway_) {
        closePlugin(handle_);
        throw std::runtime_error("plug-in " + path + " has no mexFunction");
    }
    apiVersion_ = reinterpret_cast<decltype(apiVersion_)>(
        pluginSymbol(handle_, "mexfilerequiredapiversion"));
}

Plugin::Plugin(Plugin&& other) noexcept
    : path_(std::move(other.path_)),
      handle_(other.handle_),
      gateway_(other.gateway_),
      apiVersion_(other.apiVersion_) {
    other.handle_ = nullptr;
}

Plugin::~Plugin() {
    if (handle_) closePlugin(handle_);
}

std::pair<unsigned, unsigned> Plugin::apiVersion() const {
    unsigned release = 0, version = 0;
    if (apiVersion_) apiVersion_(&release, &version);
    return {release, version};
}

namespace {

// Runs `step`, a gateway call or the host's own refusal: the error it raises
// ends up in `result`, and so does a C++ exception that escapes it, as a
// fault of the plug-in.
template <typename Step>
void catchRaised(Step step, CallResult& result) {
    try {
#if defined(VELMORA_RAISE_BY_JUMP)
        RaisedError error;
        if (runRaising([](void* s) { (*static_cast<Step*>(s))(); }, &step, error)) {
            result.failed = true;
            result.identifier = error.identifier;
            result.message = error.message;
        }
#else
        step();
#endif
    } catch (const RaisedError& error) {
        result.failed = true;
        result.identifier = error.identifier;
        result.message = error.message;
    } catch (const std::exception& e) {
        result.hostFaults.push_back(std::string("C++ exception escaped the gateway: ") +
                                    e.what());
    } catch (...) {
        result.hostFaults.push_back("unknown C++ exception escaped the gateway");
    }
}

template <typename Gateway>
void runGateway(Gateway gateway, int nlhs, mxArray** plhs,
                std::vector<const mxArray*>& prhs, CallResult& result) {
    catchRaised([&] { gateway(nlhs, plhs, static_cast<int>(prhs.size()), prhs.data()); },
                result);
}

// A call that succeeded but left a requested output slot empty fails, as
// MATLAB refuses it; the caller then gets none of its outputs.
void refuseUnassignedOutputs(int nlhs, mxArray* const* plhs, CallResult& result) {
    if (result.failed || nlhs < 1) return;
    const int given = outputsGiven(plhs, nlhs);
    if (given == nlhs) return;
    catchRaised([&] { velmora::raise(kUnassignedOutputs, nlhs, given); }, result);
}

}  // namespace

void Plugin::callUnchecked(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) const {
    gateway_(nlhs, plhs, nrhs, prhs);
}

CallResult Plugin::call(int nlhs, const std::vector<const Value*>& inputs,
                        const CallOptions& options) const {
    CallResult result;
    std::vector<const mxArray*> prhs;
    for (const Value* v : inputs) prhs.push_back(v ? v->get() : nullptr);

    std::vector<Snapshot> before;
    if (options.snapshotInputs)
        for (const mxArray* a : prhs) before.push_back(snapshot(a));

    const size_t slots = static_cast<size_t>(std::max(nlhs, 1));
    std::vector<mxArray*> plhs(slots + kSentinelSlots, kSlotSentinel);
    std::fill(plhs.begin(), plhs.begin() + slots, nullptr);

    FrameScope scope;
    scope.frame.inputs = prhs;
    runGateway(gateway_, nlhs, plhs.data(), prhs, result);
    setCurrentFrame(nullptr);
    refuseUnassignedOutputs(nlhs, plhs.data(), result);
    CallFrame& frame = scope.frame;
    result.printed = frame.printed;
    result.hostCalls = frame.calls;
    result.hostFaults.insert(result.hostFaults.end(), frame.faults.begin(), frame.faults.end());

    for (size_t i = slots; i < plhs.size(); ++i)
        if (plhs[i] != kSlotSentinel)
            result.hostFaults.push_back("write beyond the " + std::to_string(slots) +
                                        " output slot(s) provided, at slot " +
                                        std::to_string(i + 1));

    // Slots hand arrays made in this call to the caller; a failed call hands
    // back nothing. Everything else made in the call is freed here.
    std::vector<mxArray*> handed(slots, nullptr);
    for (size_t i = 0; i < slots; ++i) {
        mxArray* a = plhs[i];
        result.slotWritten.push_back(a != nullptr);
        if (!a) continue;
        bool madeHere =
            std::find(frame.created.begin(), frame.created.end(), a) != frame.created.end();
        if (!madeHere) {
            result.hostFaults.push_back("output slot " + std::to_string(i + 1) +
                                        " holds an array the call did not create");
            continue;
        }
        if (std::find(handed.begin(), handed.end(), a) != handed.end()) {
            result.hostFaults.push_back("output slot " + std::to_string(i + 1) +
                                        " repeats an array of an earlier slot");
            continue;
        }
        if (!result.failed) handed[i] = a;
    }
    // Guards are checked while every block of the call still stands: the
    // arrays freed below and the working memory not given back.
    for (uint64_t id : brokenGuards())
        result.hostFaults.push_back("guard values around data block " + std::to_string(id) +
                                    " were overwritten");
    for (mxArray* a : frame.created) {
        if (std::find(handed.begin(), handed.end(), a) != handed.end()) continue;
        destroyArray(a);
        ++result.strayArraysFreed;
    }
    for (Block* block : frame.working) {
        freeWorking(block);
        ++result.workingBlocksFreed;
    }
    for (mxArray* a : handed) result.outputs.emplace_back(a);

    if (options.snapshotInputs)
        for (size_t i = 0; i < prhs.size(); ++i)
            result.inputChanged.push_back(!sameAs(before[i], prhs[i]));
    return result;
}

CallResult Plugin::callAsHost(int nlhs, const std::vector<const Value*>& inputs) const {
    CallResult result;
    std::vector<const mxArray*> prhs;
    prhs.reserve(inputs.size());
    for (const Value* v : inputs) prhs.push_back(v ? v->get() : nullptr);
    const size_t slots = static_cast<size_t>(std::max(nlhs, 1));
    std::vector<mxArray*> plhs(slots, nullptr);

    FrameScope scope;
    setPlainBlocks(true);
    runGateway(gateway_, nlhs, plhs.data(), prhs, result);
    setPlainBlocks(false);
    setCurrentFrame(nullptr);
    refuseUnassignedOutputs(nlhs, plhs.data(), result);
    CallFrame& frame = scope.frame;
    result.printed = std::move(frame.printed);
    // The slots' arrays go to the caller (not after a failure); whatever else
    // the call made is freed, as a host frees a call's temporaries.
    if (result.failed) std::fill(plhs.begin(), plhs.end(), nullptr);
    for (mxArray* a : frame.created)
        if (std::find(plhs.begin(), plhs.end(), a) == plhs.end()) destroyArray(a);
    for (Block* block : frame.working) freeWorking(block);
    result.outputs.reserve(slots);
    for (size_t i = 0; i < slots; ++i) {
        const bool repeated = std::find(plhs.begin(), plhs.begin() + i, plhs[i]) != plhs.begin() + i;
        result.outputs.emplace_back(repeated ? nullptr : plhs[i]);
    }
    return result;
}

std::string pluginPath(const std::string& name) {
    const char* dir = std::getenv("VELMORA_PLUGIN_DIR");
    std::string base = dir && *dir ? dir : VELMORA_PLUGIN_DIR;
    return base + "/" + name + VELMORA_PLUGIN_SUFFIX;
}

}  // namespace velmora::embedded
