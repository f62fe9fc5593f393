// The embedded host: arrays, a loader and a call frame that behave as a
// MATLAB-style host does, with the checks a test needs on top (guard values
// around every data block, output-slot overrun detection, input snapshots,
// allocation limits, captured console text).
#ifndef VELMORA_EMBEDDED_HOST_H
#define VELMORA_EMBEDDED_HOST_H

#include "mex_host.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace velmora::embedded {

using Dims = std::vector<mwSize>;

// A host variable: owns one mxArray. Copying makes a shared-data copy, as
// assigning a variable does in the host language.
class Value {
public:
    Value() = default;
    explicit Value(mxArray* adopted) : array_(adopted) {}
    Value(const Value& other);
    Value(Value&& other) noexcept : array_(other.array_) { other.array_ = nullptr; }
    Value& operator=(Value other) noexcept;
    ~Value();

    // Real double array of the given dimensions, filled from `values` in
    // column-major order (the rest zero).
    static Value doubles(const Dims& dims, std::initializer_list<double> values = {});
    static Value doubles(const Dims& dims, const std::vector<double>& values);
    static Value row(const std::vector<double>& values);
    static Value column(const std::vector<double>& values);
    static Value scalar(double value);
    // Complex double array, real and imaginary parts zero.
    static Value complexDoubles(const Dims& dims);
    // uint32 array filled from `values`.
    static Value uint32s(const Dims& dims, const std::vector<uint32_t>& values);
    static Value uint32Row(const std::vector<uint32_t>& values);
    // Any numeric or logical class, zero-filled; `null` if it cannot be made.
    static Value numeric(mxClassID classId, const Dims& dims, bool complex = false);
    // Sparse double rows x columns holding room for `capacity` nonzeros: its
    // real data holds `capacity` doubles, not rows * columns.
    static Value sparse(mwSize rows, mwSize columns, mwSize capacity);
    // Arrays that hold no numeric data. A cell's data is a table of its
    // elements' addresses (elements past `members` are empty doubles); a
    // struct's a table of `fields` addresses per element (each a 1 x 1
    // double). A function handle and an object are opaque, 1 x 1: asking for
    // their data is a fault the call reports, as a host may refuse outright.
    static Value cell(const Dims& dims, const std::vector<Value>& members = {});
    static Value structure(const Dims& dims, size_t fields);
    static Value functionHandle();
    static Value object();
    // A numeric array of the given class and dimensions whose data the host
    // cannot produce: mxGetData and mxGetPr give null though it is not empty,
    // as for an input a host cannot expand into memory.
    static Value unavailable(mxClassID classId, const Dims& dims);

    mxArray* get() const { return array_; }
    explicit operator bool() const { return array_ != nullptr; }

    Dims dims() const;
    mwSize elements() const;
    mxClassID classId() const;
    // Real parts as doubles (class double only), in storage order; empty when
    // the array has no data block.
    std::vector<double> values() const;
    std::vector<uint32_t> uint32Values() const;
    double* pr() const;       // real data, class double
    void* data() const;       // raw data
    size_t dataBytes() const; // bytes held by the real data block
    // True when both arrays use the same data block.
    bool sharesDataWith(const Value& other) const;
    // Number of arrays on this array's data block (1 when it is its own).
    int dataShareCount() const;
    // Identity of the data block, for locating addresses within it.
    uint64_t dataBlockId() const;

private:
    mxArray* array_ = nullptr;
};

// A BLAS with the reference interface and 64-bit integers, as a Fortran
// library exports it: the trailing lengths of the option strings are passed
// (always 1), which compiled Fortran may rely on.
struct BlasTable {
    void (*dsymm)(VELMORA_DSYMM_PARAMETERS(blasInt), VELMORA_DSYMM_LENGTHS) = nullptr;
    void (*dgemm)(VELMORA_DGEMM_PARAMETERS(blasInt), VELMORA_DGEMM_LENGTHS) = nullptr;
    void (*dger)(VELMORA_DGER_PARAMETERS(blasInt)) = nullptr;
    void (*daxpy)(VELMORA_DAXPY_PARAMETERS(blasInt)) = nullptr;
    std::string name;
};

// The 64-bit BLAS libraries this build knows of, by short name ("blas64",
// "openblas64-serial", "openblas64", "blis64-serial", "blis64"), and the
// default one.
std::vector<std::string> knownBlasNames();
std::string defaultBlasName();
// Opens a BLAS by short name or by library path and runs it single-threaded.
std::optional<BlasTable> loadBlas(const std::string& nameOrPath);
// The BLAS the host's `dsymm` ... `daxpy` forward to; loads the default on
// first use. `useBlas` replaces it (a test's recording BLAS, a benchmark's
// other library).
const BlasTable& currentBlas();
void useBlas(const BlasTable& table);

// Where an address lies: which live data block (array data or call-scoped
// working memory) and at which byte offset. Used by a recording BLAS.
struct Location {
    bool found = false;
    uint64_t blockId = 0;
    bool workingMemory = false;
    ptrdiff_t offsetBytes = 0;
};
Location locate(const void* address);

// Allocation faults. A size limit makes every request over `bytes` fail;
// a countdown lets `successes` more requests succeed, then fails every later
// one. Both count array data, array headers and mxMalloc alike.
void setAllocationLimit(std::optional<size_t> bytes);
void failAllocationsAfter(std::optional<size_t> successes);
void clearAllocationFaults();

// Echo of mexPrintf text to standard output (it is always captured too).
void setConsoleEcho(bool echo);

// Live arrays and data blocks, for leak checks.
size_t liveArrayCount();
size_t liveBlockCount();

// A host operation on an input, in the order the plug-in made them: a class
// test (mxIsNumeric, mxIsChar, mxIsLogical, mxIsDouble, mxGetClassID) or a
// data request (mxGetData, mxGetPr).
struct HostCall {
    std::string operation;
    int input = 0;  // 1-based
};

struct CallOptions {
    // Snapshot every input's data before the call and compare after it.
    bool snapshotInputs = true;
};

struct CallResult {
    bool failed = false;         // the plug-in raised an error
    std::string identifier;      // empty when raised without one
    std::string message;
    std::string printed;         // mexPrintf text of this call
    std::vector<Value> outputs;  // max(nlhs, 1) slots; unwritten slots are null
    std::vector<bool> slotWritten;   // per slot: the gateway put an array there
    std::vector<bool> inputChanged;  // per input, with CallOptions::snapshotInputs
    // Slot overruns, broken guards, an input's data asked for before a class
    // test showed it holds data, an opaque array's data asked for, ...
    std::vector<std::string> hostFaults;
    std::vector<HostCall> hostCalls;  // class tests and data requests on inputs
    size_t strayArraysFreed = 0;     // created, not handed back, freed by the host
    size_t workingBlocksFreed = 0;   // mxMalloc blocks left for the host to free

    bool ok() const { return !failed && hostFaults.empty(); }
    const Value& output(size_t slot) const { return outputs.at(slot); }
};

class Plugin {
public:
    // Opens a plug-in's shared library; throws std::runtime_error on failure.
    explicit Plugin(const std::string& path);
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;
    Plugin(Plugin&& other) noexcept;
    ~Plugin();

    const std::string& path() const { return path_; }
    bool hasApiVersion() const { return apiVersion_ != nullptr; }
    // The two values mexfilerequiredapiversion reports.
    std::pair<unsigned, unsigned> apiVersion() const;

    CallResult call(int nlhs, const std::vector<const Value*>& inputs,
                    const CallOptions& options = {}) const;
    CallResult call(int nlhs, std::initializer_list<const Value*> inputs,
                    const CallOptions& options = {}) const {
        return call(nlhs, std::vector<const Value*>(inputs), options);
    }
    // The call as a production host makes it, for benchmarks: no input
    // snapshots, no guard bytes, slot sentinels or guard checks, outputs and
    // working memory plain zeroed memory. Errors are still caught, and arrays
    // the call made but did not hand back are still freed. Fills `failed`,
    // `identifier`, `message`, `printed` and `outputs` only.
    CallResult callAsHost(int nlhs, const std::vector<const Value*>& inputs) const;
    CallResult callAsHost(int nlhs, std::initializer_list<const Value*> inputs) const {
        return callAsHost(nlhs, std::vector<const Value*>(inputs));
    }
    // Bare gateway call with no checks, for measuring the host's own cost.
    void callUnchecked(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) const;

private:
    std::string path_;
    void* handle_ = nullptr;
    decltype(&::mexFunction) gateway_ = nullptr;
    decltype(&::mexfilerequiredapiversion) apiVersion_ = nullptr;
};

// Path of a built plug-in by name, from the build's plug-in directory (or the
// directory in VELMORA_PLUGIN_DIR).
std::string pluginPath(const std::string& name);

}  // namespace velmora::embedded

#endif
