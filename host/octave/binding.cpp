// The plug-ins' host operations on GNU Octave's MEX interface.
//
// Most operations of the host header are Octave's own exported functions,
// called directly (same names, same calling convention, sizes of the same
// width). What Octave lacks is defined here: the _730 large-array entry
// points, mxUnshareArray and mxCreateSharedDataCopy, and the four BLAS
// routines by their plain names with 64-bit integers. A few of Octave's own
// are defined here over Octave's, hidden inside the plug-in (Octave's are
// reached after the plug-in in its search order):
// - mxMalloc, mxGetPr and mxGetData: Octave raises an error where the header
//   promises null (memory it cannot have; an input it cannot expand, such as
//   a long range), and aborts when asked for the data of a function handle or
//   an object;
// - mxGetM and mxGetN (and the _730 dimension queries): Octave 7.3 caches an
//   array's dimensions when asked for its column count, and loses the cache
//   when the array is later converted to a plain array (a range, a diagonal
//   matrix, a complex or integer array): 16 bytes and more lost on every
//   call. The sizes are read here from the value itself, never cached inside
//   Octave's array;
// - mxGetElementSize, for its cost (below);
// - mxDuplicateArray, and the creation of real double arrays: made as
//   Octave values (below), which go back to Octave without a copy.
// Octave's mxarray.h is included in full (mex.h would declare mxArray as
// void): its class is what Octave's MEX functions take, and what an array
// made as an Octave value is.
//
// Octave hands a MEX file its inputs as the caller's own storage, shared
// copy-on-write with every variable (and constant) that holds the same value.
// An in-place plug-in must therefore never write an input's data. Unsharing an
// input makes a private duplicate of it and stands the duplicate in for that
// input in the gateway's own input array; the plug-in reads the input again
// after unsharing, so its writes go into the duplicate, which it then returns.
//
// Arrays made as Octave values. An array made by Octave's mxCreate* holds
// storage of the MEX interface, which Octave copies into a value of its own
// when the array is returned. Here a real double array is made directly as
// an Octave value on storage nobody else holds (an NDArray the binding has
// just allocated), wrapped in an mxArray that hands the plug-in that storage
// and hands Octave the value itself on return, without a copy. Octave frees
// at the end of a call only the arrays its own mxCreate* made, so the wrapper
// is put into a cell made by Octave, which owns it: Octave takes the
// results out of the output slots first, then frees the cell and with it the
// wrapper (also when the call ends with an error). No name is looked up: a
// function of the user's cannot stand in for any of this.
#include "ov.h"
#include "dNDArray.h"
#include "mxarray.h"
#include "mexproto.h"
#include "quit.h"

#include "binding_failures.h"
#include "blas_routines.h"
#include "portable.h"
#include "unassigned_outputs.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#define VELMORA_HIDDEN __attribute__((visibility("hidden")))

extern "C" VELMORA_HIDDEN void velmoraGateway(int nlhs, mxArray* plhs[], int nrhs,
                                              const mxArray* prhs[]);

namespace {

// The dimensions of an array that Octave holds as a value, read once in a
// call and kept for the rest of it (mxGetDimensions_730 hands out a pointer).
struct Shape {
    static constexpr size_t kInlineDims = 4;
    const mxArray* array = nullptr;
    size_t ndim = 0;
    size_t inlineDims[kInlineDims] = {};
    std::unique_ptr<size_t[]> heapDims;
    const size_t* dims() const { return heapDims ? heapDims.get() : inlineDims; }
};

// The shapes of one call: as many as the plug-ins ask for held in place, any
// further ones on the heap (each at an address of its own, which stays).
class Shapes {
public:
    const Shape* find(const mxArray* array) const {
        for (size_t i = 0; i < std::min(count_, kInline); ++i)
            if (inline_[i].array == array) return &inline_[i];
        for (const auto& shape : more_)
            if (shape->array == array) return shape.get();
        return nullptr;
    }
    Shape& add() {
        if (count_ < kInline) return inline_[count_++];
        ++count_;
        more_.push_back(std::make_unique<Shape>());
        return *more_.back();
    }

private:
    static constexpr size_t kInline = 8;
    Shape inline_[kInline];
    std::vector<std::unique_ptr<Shape>> more_;
    size_t count_ = 0;
};

// What the binding knows about the call in progress.
struct CallContext {
    const mxArray** inputs;  // the gateway's input array (a copy of Octave's)
    int inputCount;
    mxArray* privateCopy = nullptr;  // input 1's duplicate, once unshared
    bool privateCopyReturned = false;
    Shapes shapes;
    mxArray* owner = nullptr;  // the cell that owns the arrays made as values
    int ownerSlotsUsed = 0;
    // Arrays made as values in this call, with their data: handed to the
    // plug-in directly, without Octave's lookup and bookkeeping of it.
    struct Made {
        const mxArray* array;
        double* data;
    };
    Made made[8];
    int madeCount = 0;
};

// Arrays made as values that one cell owns; a call that makes more gets
// another cell.
constexpr int kOwnerSlots = 4;

thread_local CallContext* currentCall = nullptr;

// Makes `context` the current call for the lifetime of the guard; Octave's
// errors leave the gateway as C++ exceptions, so the reset must be a
// destructor.
class CallGuard {
public:
    explicit CallGuard(CallContext* context) : previous_(currentCall) { currentCall = context; }
    ~CallGuard() { currentCall = previous_; }
    CallGuard(const CallGuard&) = delete;
    CallGuard& operator=(const CallGuard&) = delete;

private:
    CallContext* previous_;
};

// The most output slots any plug-in fills. Octave provides max(nlhs, 1); the
// gateway gets at least this many, and what Octave has no slot for is left to
// Octave, which frees every array of the call when the call ends.
constexpr int kGatewaySlots = 2;

// Inputs the gateway's input array holds without a heap allocation.
constexpr int kInlineInputs = 16;

// Octave's size type is a signed 64-bit integer; the header's is unsigned.
static_assert(sizeof(mwSize) == sizeof(size_t), "Octave's size type is 64-bit");

bool fitsOctaveSize(size_t size) {
    return size <= static_cast<size_t>(std::numeric_limits<mwSize>::max());
}

// Creation, allocation and conversion through Octave: what Octave cannot
// allocate is reported as null, as the header promises, rather than as
// Octave's error.
template <typename Create>
auto createOrNull(Create create) -> decltype(create()) {
    try {
        return create();
    } catch (const std::bad_alloc&) {
        return nullptr;
    } catch (const octave::execution_exception&) {  // "failed to allocate", "out of memory"
        return nullptr;
    }
}

// Whether Octave can hold an array of these sizes with elements of `width`
// bytes: every size, and the running product of the sizes in order, must fit
// its signed size type (Octave refuses any array whose partial products
// overflow, even one with a later size of zero), and so must the bytes.
bool elementBytesFit(const size_t* dims, size_t ndim, size_t width) {
    size_t elements = 1;
    for (size_t i = 0; i < ndim; ++i)
        if (!fitsOctaveSize(dims[i]) || velmora::multiplyOverflows(elements, dims[i], &elements) ||
            !fitsOctaveSize(elements))
            return false;
    size_t bytes = 0;
    return !velmora::multiplyOverflows(elements, width, &bytes) && fitsOctaveSize(bytes);
}

// Octave's own definition of a host operation that this binding redefines:
// the next one after the plug-in in its library search order (liboctinterp's).
template <typename Function>
Function* octaveOwn(const char* name) {
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

// Numeric, char or logical storage: the only data the plug-ins read, and the
// only data Octave can hand out for every array of these classes.
bool holdsPlainData(const mxArray* array) {
    return mxIsNumeric(array) || mxIsChar(array) || mxIsLogical(array);
}

// The dimensions of `array` in this call. An array Octave holds as a value
// (every input, every array made below) is asked through its value, which
// caches nothing inside Octave's array; an array of the MEX interface's own
// storage keeps its dimensions itself.
struct Dimensions {
    const size_t* dims;
    size_t ndim;
};

Dimensions dimensionsOf(const mxArray* array) {
    CallContext* call = currentCall;
    if (call == nullptr || !array->is_octave_value()) {
        // Octave's mwSize values are non-negative: the same bits as size_t.
        return {reinterpret_cast<const size_t*>(array->get_dimensions()),
                static_cast<size_t>(array->get_number_of_dimensions())};
    }
    if (const Shape* known = call->shapes.find(array)) return {known->dims(), known->ndim};
    const dim_vector dv = array->as_octave_value().dims();
    Shape& shape = call->shapes.add();
    shape.array = array;
    shape.ndim = static_cast<size_t>(dv.ndims());
    if (shape.ndim > Shape::kInlineDims) shape.heapDims = std::make_unique<size_t[]>(shape.ndim);
    size_t* dims = shape.heapDims ? shape.heapDims.get() : shape.inlineDims;
    for (size_t i = 0; i < shape.ndim; ++i) dims[i] = static_cast<size_t>(dv(static_cast<int>(i)));
    return {shape.dims(), shape.ndim};
}

// Octave's dimension vector for the header's sizes (at least two, as
// Octave's arrays have), after elementBytesFit.
dim_vector octaveDimensions(const size_t* dims, size_t ndim) {
    dim_vector dv;
    dv.resize(static_cast<int>(std::max<size_t>(ndim, 2)), 1);
    for (size_t i = 0; i < ndim; ++i) dv(static_cast<int>(i)) = static_cast<octave_idx_type>(dims[i]);
    return dv;
}

// A real double array on `value`, storage nobody else holds, owned by a cell
// of Octave's (see the top of this file). Null when Octave cannot make the
// cell or the wrapper.
mxArray* ownedValue(const octave_value& value) {
    return createOrNull([&]() -> mxArray* {
        CallContext* call = currentCall;
        mxArray* owner = call != nullptr ? call->owner : nullptr;
        int slot = call != nullptr ? call->ownerSlotsUsed : 0;
        if (owner == nullptr || slot == kOwnerSlots) {
            owner = mxCreateCellMatrix(1, kOwnerSlots);
            if (owner == nullptr) return nullptr;
            slot = 0;
            if (call != nullptr) {
                call->owner = owner;
                call->ownerSlotsUsed = 0;
            }
        }
        auto* array = new mxArray(false, value);
        mxSetCell(owner, static_cast<mwIndex>(slot), array);
        if (call != nullptr) {
            call->ownerSlotsUsed = slot + 1;
            if (call->madeCount < static_cast<int>(std::size(call->made))) {
                auto* data = static_cast<double*>(const_cast<void*>(value.mex_get_data()));
                call->made[call->madeCount++] = {array, data};
            }
        }
        return array;
    });
}

// Storage for `count` doubles, uninitialised, from the allocator an NDArray
// frees its data with; null when it cannot be had.
double* doubleStorage(size_t count) {
    try {
        return std::allocator<double>().allocate(count);
    } catch (const std::bad_alloc&) {
        return nullptr;
    } catch (const std::length_error&) {
        return nullptr;
    }
}

// A new real double array of these sizes: `source` copied in bit for bit
// (arithmetic such as x .* 1 would quiet a signalling NaN), or all 0 when
// `source` is null. Null when it cannot be made.
mxArray* newDoubleValue(const size_t* dims, size_t ndim, const double* source) {
    size_t count = 1;
    for (size_t i = 0; i < ndim; ++i) count *= dims[i];  // fits: elementBytesFit
    // One element: Octave holds it as a scalar value (an array is narrowed
    // to one anyway), on no storage of its own.
    if (count == 1 && std::all_of(dims, dims + ndim, [](size_t d) { return d == 1; }))
        return ownedValue(octave_value(source != nullptr ? *source : 0.0));
    double* storage = doubleStorage(count);
    if (storage == nullptr) return nullptr;
    if (source != nullptr)
        std::memcpy(storage, source, count * sizeof(double));
    else
        std::memset(storage, 0, count * sizeof(double));
    // The NDArray takes the storage over as soon as it exists, and frees it
    // with itself whatever fails next; until then it is freed here.
    bool adopted = false;
    mxArray* array = nullptr;
    try {
        const Array<double> data(storage, octaveDimensions(dims, ndim));
        adopted = true;
        array = ownedValue(octave_value(NDArray(MArray<double>(data))));
    } catch (const std::bad_alloc&) {
    } catch (const octave::execution_exception&) {
    }
    if (!adopted) std::allocator<double>().deallocate(storage, count);
    return array;
}

// The data of an array made as a value in this call, or null for any other.
double* madeData(const mxArray* array) {
    const CallContext* call = currentCall;
    if (call == nullptr) return nullptr;
    for (int i = 0; i < call->madeCount; ++i)
        if (call->made[i].array == array) return call->made[i].data;
    return nullptr;
}

// A copy of a full real double array the plug-ins may read and write, made
// by the binding: its data is asked for first (the copy is null when Octave
// cannot expand it).
bool copiesExactly(const mxArray* array) {
    return mxIsDouble(array) && !mxIsComplex(array) && !mxIsSparse(array);
}

}  // namespace

// Octave's loader calls this; it hands the plug-in's gateway a private copy of
// the input array (so an input can be replaced by its duplicate) and at least
// kGatewaySlots output slots.
extern "C" __attribute__((visibility("default"))) void mexFunction(int nlhs, mxArray* plhs[],
                                                                   int nrhs,
                                                                   const mxArray* prhs[]) {
    const int inputCount = nrhs > 0 ? nrhs : 0;
    const mxArray* inlineInputs[kInlineInputs];
    std::vector<const mxArray*> heapInputs;
    const mxArray** inputs = inlineInputs;
    if (inputCount > kInlineInputs) {
        heapInputs.resize(static_cast<size_t>(inputCount));
        inputs = heapInputs.data();
    }
    std::copy(prhs, prhs + inputCount, inputs);

    const int octaveSlots = nlhs > 1 ? nlhs : 1;
    mxArray* inlineSlots[kGatewaySlots] = {};
    std::vector<mxArray*> heapSlots;
    mxArray** slots = inlineSlots;
    if (octaveSlots > kGatewaySlots) {
        heapSlots.assign(static_cast<size_t>(octaveSlots), nullptr);
        slots = heapSlots.data();
    }

    CallContext context;
    context.inputs = inputs;
    context.inputCount = inputCount;
    {
        CallGuard guard(&context);
        velmoraGateway(nlhs, slots, nrhs, inputs);
    }
    // A requested output left empty fails the call before Octave assigns any
    // output, so every variable of the caller keeps its value.
    if (nlhs >= 1) {
        const int given = velmora::outputsGiven(slots, nlhs);
        if (given < nlhs) velmora::raise(velmora::kUnassignedOutputs, nlhs, given);
    }
    // Arrays in slots Octave does not have were made by Octave's mxCreate* or
    // are owned by a cell of Octave's: Octave frees them when the call ends.
    for (int i = 0; i < octaveSlots; ++i) plhs[i] = slots[i];
}

extern "C" {

VELMORA_HIDDEN const size_t* mxGetDimensions_730(const mxArray* array) {
    return dimensionsOf(array).dims;
}

VELMORA_HIDDEN size_t mxGetNumberOfDimensions_730(const mxArray* array) {
    return dimensionsOf(array).ndim;
}

// Rows and columns (the product of every dimension after the first), as
// Octave's, without Octave's cache.
VELMORA_HIDDEN size_t mxGetM(const mxArray* array) {
    const Dimensions d = dimensionsOf(array);
    return d.ndim > 0 ? d.dims[0] : 0;
}

VELMORA_HIDDEN size_t mxGetN(const mxArray* array) {
    const Dimensions d = dimensionsOf(array);
    size_t columns = 1;
    for (size_t i = 1; i < d.ndim; ++i) columns *= d.dims[i];
    return columns;
}

// Bytes per element. Octave's works the class out from the class name, at a
// cost comparable to the whole call of a small plug-in; the two classes the
// plug-ins read (double values, uint32 index lists) are told here from the
// value, every other class by Octave's.
VELMORA_HIDDEN size_t mxGetElementSize(const mxArray* array) {
    if (array->is_octave_value()) {
        const octave_value value = array->as_octave_value();
        if (value.is_double_type()) return sizeof(double);  // complex: the real part's
        if (value.is_uint32_type()) return sizeof(uint32_t);
    }
    static auto* const octaveElementSize = octaveOwn<size_t(const mxArray*)>("mxGetElementSize");
    return octaveElementSize != nullptr ? octaveElementSize(array) : 0;
}

// Data of numeric, char and logical arrays only (the plug-ins test the class
// first; Octave aborts on the data of a function handle or an object), and
// null when Octave cannot produce it, as for a range too long to expand.
VELMORA_HIDDEN void* mxGetData(const mxArray* array) {
    if (double* data = madeData(array)) return data;
    static auto* const octaveGetData = octaveOwn<void*(const mxArray*)>("mxGetData");
    if (octaveGetData == nullptr || !holdsPlainData(array)) return nullptr;
    return createOrNull([&] { return octaveGetData(array); });
}

VELMORA_HIDDEN double* mxGetPr(const mxArray* array) {
    if (double* data = madeData(array)) return data;
    static auto* const octaveGetPr = octaveOwn<double*(const mxArray*)>("mxGetPr");
    if (octaveGetPr == nullptr || !holdsPlainData(array)) return nullptr;
    return createOrNull([&] { return octaveGetPr(array); });
}

VELMORA_HIDDEN mxArray* mxCreateDoubleMatrix_730(size_t rows, size_t columns,
                                                 mxComplexity complexity) {
    const size_t dims[2] = {rows, columns};
    if (!elementBytesFit(dims, 2, sizeof(double))) return nullptr;
    if (complexity == mxREAL) return newDoubleValue(dims, 2, nullptr);
    return createOrNull([&] {
        return mxCreateDoubleMatrix(static_cast<mwSize>(rows), static_cast<mwSize>(columns),
                                    complexity);
    });
}

VELMORA_HIDDEN mxArray* mxCreateNumericArray_730(size_t ndim, const size_t* dims,
                                                 mxClassID classId, mxComplexity complexity) {
    // Every class the plug-ins create is 8 bytes wide; a narrower class only
    // makes this test stricter than Octave's.
    if (!fitsOctaveSize(ndim) || !elementBytesFit(dims, ndim, sizeof(double))) return nullptr;
    if (classId == mxDOUBLE_CLASS && complexity == mxREAL && ndim >= 2)
        return newDoubleValue(dims, ndim, nullptr);
    std::vector<mwSize> octaveDims(dims, dims + ndim);
    return createOrNull([&] {
        return mxCreateNumericArray(static_cast<mwSize>(ndim), octaveDims.data(), classId,
                                    complexity);
    });
}

// Working memory for the call. Octave's own mxMalloc raises an error when it
// cannot allocate; the header promises null instead, so this one (which
// hides Octave's inside the plug-in) calls Octave's and turns that error into
// null. Octave frees the block when the call ends, also when it ends with an
// error.
VELMORA_HIDDEN void* mxMalloc(size_t bytes) {
    static auto* const octaveMalloc = octaveOwn<void*(size_t)>("mxMalloc");
    if (octaveMalloc == nullptr) return nullptr;
    return createOrNull([&] { return octaveMalloc(bytes); });
}

// A new array with its own copy of `array`'s data: made here for a full real
// double array (so it goes back to Octave without another copy), else
// Octave's mxDuplicateArray, which this one hides inside the plug-in. Null
// when the copy cannot be made, or when Octave cannot produce the data to
// copy.
VELMORA_HIDDEN mxArray* mxDuplicateArray(const mxArray* array) {
    if (copiesExactly(array)) {
        const Dimensions d = dimensionsOf(array);
        if (!elementBytesFit(d.dims, d.ndim, sizeof(double))) return nullptr;
        const double* data = mxGetPr(array);  // this binding's, above
        if (data == nullptr && mxGetNumberOfElements(array) != 0) return nullptr;
        return newDoubleValue(d.dims, d.ndim, data);
    }
    static auto* const octaveDuplicate = octaveOwn<mxArray*(const mxArray*)>("mxDuplicateArray");
    if (octaveDuplicate == nullptr || !holdsPlainData(array)) return nullptr;
    return createOrNull([&] { return octaveDuplicate(array); });
}

// Makes `array`'s data the call's own. An input of this call is replaced, in
// the gateway's input array, by a private duplicate; any other array was made
// in this call and is already its own.
VELMORA_HIDDEN int mxUnshareArray(mxArray* array, int /*noDeepCopy*/) {
    CallContext* call = currentCall;
    if (call == nullptr || array == nullptr || array == call->privateCopy) return 0;
    for (int i = 0; i < call->inputCount; ++i) {
        if (call->inputs[i] != array) continue;
        mxArray* copy = mxDuplicateArray(array);  // this binding's, above
        // The plug-in writes input 1 after this whatever it returns: with no
        // copy, the call must end here, before the caller's data is touched.
        if (copy == nullptr) velmora::raise(velmora::octave_binding::kUnshareFailed);
        call->inputs[i] = copy;
        // Only input 1 is ever unshared by the plug-ins; the last one wins.
        call->privateCopy = copy;
        call->privateCopyReturned = false;
        return 0;
    }
    return 0;
}

// A new array on `array`'s data. The private duplicate of an unshared input is
// already a new array nobody else holds, so it is handed out itself, once;
// anything else is duplicated, which leaves every variable as it was.
VELMORA_HIDDEN mxArray* mxCreateSharedDataCopy(const mxArray* array) {
    CallContext* call = currentCall;
    if (call != nullptr && array == call->privateCopy && !call->privateCopyReturned) {
        call->privateCopyReturned = true;
        return call->privateCopy;
    }
    return mxDuplicateArray(array);
}

// Octave's own BLAS (libblas.so.3): Fortran names, 32-bit integers, one
// hidden length argument per character option.
void dsymm_(VELMORA_DSYMM_PARAMETERS(int), VELMORA_DSYMM_LENGTHS);
void dgemm_(VELMORA_DGEMM_PARAMETERS(int), VELMORA_DGEMM_LENGTHS);
void dger_(VELMORA_DGER_PARAMETERS(int));
void daxpy_(VELMORA_DAXPY_PARAMETERS(int));

}  // extern "C"

namespace {

// Every integer argument of one BLAS call, narrowed to Octave's 32-bit BLAS
// integers; all are checked before the routine is called, so a size that does
// not fit stops the call before anything is computed.
template <size_t count>
struct NarrowedIntegers {
    int values[count];

    NarrowedIntegers(const char* routine, const blasInt* const (&wide)[count]) {
        for (size_t i = 0; i < count; ++i) {
            const blasInt value = *wide[i];
            if (value < std::numeric_limits<int>::min() ||
                value > std::numeric_limits<int>::max())
                velmora::raise(velmora::octave_binding::kBlasNarrowing, routine,
                               static_cast<long long>(value));
            values[i] = static_cast<int>(value);
        }
    }
};

}  // namespace

extern "C" {

VELMORA_HIDDEN void dsymm(VELMORA_DSYMM_PARAMETERS(blasInt)) {
    const NarrowedIntegers<5> i("dsymm", {m, n, lda, ldb, ldc});
    dsymm_(side, uplo, &i.values[0], &i.values[1], alpha, a, &i.values[2], b, &i.values[3], beta,
           c, &i.values[4], 1, 1);
}

VELMORA_HIDDEN void dgemm(VELMORA_DGEMM_PARAMETERS(blasInt)) {
    const NarrowedIntegers<6> i("dgemm", {m, n, k, lda, ldb, ldc});
    dgemm_(transa, transb, &i.values[0], &i.values[1], &i.values[2], alpha, a, &i.values[3], b,
           &i.values[4], beta, c, &i.values[5], 1, 1);
}

VELMORA_HIDDEN void dger(VELMORA_DGER_PARAMETERS(blasInt)) {
    const NarrowedIntegers<5> i("dger", {m, n, incx, incy, lda});
    dger_(&i.values[0], &i.values[1], alpha, x, &i.values[2], y, &i.values[3], a, &i.values[4]);
}

VELMORA_HIDDEN void daxpy(VELMORA_DAXPY_PARAMETERS(blasInt)) {
    const NarrowedIntegers<3> i("daxpy", {n, incx, incy});
    daxpy_(&i.values[0], da, dx, &i.values[1], dy, &i.values[2]);
}

}  // extern "C"
