// The plug-ins' host operations on GNU Octave's MEX interface.
//
// Most operations of the host header are Octave's own exported functions,
// called directly (same names, same calling convention, sizes of the same
// width). What Octave lacks is defined here: the _730 large-array entry
// points, mxUnshareArray and mxCreateSharedDataCopy, and the four BLAS
// routines by their plain names with 64-bit integers. mxMalloc and
// mxDuplicateArray are defined here too, over Octave's own: Octave's raise an
// error where the header promises null, and a real double duplicate made by
// Octave itself goes back to Octave without a copy. Only Octave's mex.h is
// seen here: its mxArray and size type are what these definitions speak.
//
// Octave hands a MEX file its inputs as the caller's own storage, shared
// copy-on-write with every variable (and constant) that holds the same value.
// An in-place plug-in must therefore never write an input's data. Unsharing an
// input makes a private duplicate of it and stands the duplicate in for that
// input in the gateway's own input array; the plug-in reads the input again
// after unsharing, so its writes go into the duplicate, which it then returns.
#include "mex.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

#define VELMORA_HIDDEN __attribute__((visibility("hidden")))

extern "C" VELMORA_HIDDEN void velmoraGateway(int nlhs, mxArray* plhs[], int nrhs,
                                              const mxArray* prhs[]);

namespace {

// What the binding knows about the call in progress.
struct CallContext {
    const mxArray** inputs;  // the gateway's input array (a copy of Octave's)
    int inputCount;
    mxArray* privateCopy;  // input 1's duplicate, once unshared
    bool privateCopyReturned;
};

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

constexpr const char* kUnshareIdentifier = "velmora:InternalError";
constexpr const char* kUnshareFailed =
    "Input 1 cannot be copied to be updated in place: out of memory.";

// The most output slots any plug-in fills. Octave provides max(nlhs, 1); the
// gateway gets at least this many, and what Octave has no slot for is dropped.
constexpr int kGatewaySlots = 2;

// Octave's size type is a signed 64-bit integer; the header's is unsigned.
bool fitsOctaveSize(size_t size) {
    return size <= static_cast<size_t>(std::numeric_limits<mwSize>::max());
}

// Creation and allocation through Octave: what Octave cannot allocate is
// reported as null, as the header promises, rather than as Octave's error.
template <typename Create>
auto createOrNull(Create create) -> decltype(create()) {
    try {
        return create();
    } catch (const std::bad_alloc&) {
        return nullptr;
    } catch (const std::runtime_error&) {  // Octave's "failed to allocate" error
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
        if (!fitsOctaveSize(dims[i]) || __builtin_mul_overflow(elements, dims[i], &elements) ||
            !fitsOctaveSize(elements))
            return false;
    size_t bytes = 0;
    return !__builtin_mul_overflow(elements, width, &bytes) && fitsOctaveSize(bytes);
}

// Octave's own definition of a host operation that this binding redefines:
// the next one after the plug-in in its library search order (liboctinterp's).
template <typename Function>
Function* octaveOwn(const char* name) {
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

// Octave's own arrays. An array that a builtin function of Octave returns
// (through mexCallMATLAB) holds Octave's own storage, used by nobody else:
// the plug-in may write it through mxGetPr, and Octave takes it back as it is
// when it is returned, where an array made by mxCreate* or mxDuplicateArray
// is copied once more on the way out. Null when the builtin fails (Octave's
// error is trapped).
mxArray* octaveBuiltin(const char* name, const mxArray* input, std::vector<mxArray*> made) {
    std::vector<mxArray*> arguments{mxCreateString(name)};
    if (input != nullptr) arguments.push_back(const_cast<mxArray*>(input));
    arguments.insert(arguments.end(), made.begin(), made.end());
    mxArray* result = nullptr;
    mxArray* failure = nullptr;
    bool finished = false;
    try {
        // The trap turns Octave's errors into a value; running out of memory
        // still arrives as std::bad_alloc.
        failure = mexCallMATLABWithTrap(1, &result, static_cast<int>(arguments.size()),
                                        arguments.data(), "builtin");
        finished = true;
    } catch (const std::bad_alloc&) {
    }
    mxDestroyArray(arguments[0]);
    for (mxArray* argument : made) mxDestroyArray(argument);
    if (failure != nullptr) mxDestroyArray(failure);
    if (!finished || failure != nullptr) return nullptr;
    return result;
}

// A double Octave can pass as a size: exactly representable.
bool passableSize(size_t size) { return size <= (size_t{1} << 53); }

// zeros(d1, d2, ...) made by Octave, or null.
mxArray* octaveZeros(const size_t* dims, size_t ndim) {
    std::vector<mxArray*> sizes;
    for (size_t i = 0; i < ndim; ++i)
        sizes.push_back(mxCreateDoubleScalar(static_cast<double>(dims[i])));
    return octaveBuiltin("zeros", nullptr, sizes);
}

// A copy of a full real double array in storage made by Octave: zeros of its
// size with its data copied in, bit for bit (arithmetic such as x .* 1 would
// quiet a signalling NaN).
bool copiesExactly(const mxArray* array) {
    return mxIsDouble(array) && !mxIsComplex(array) && !mxIsSparse(array);
}

mxArray* octaveCopy(const mxArray* array) {
    const size_t ndim = static_cast<size_t>(mxGetNumberOfDimensions(array));
    const mwSize* octaveDims = mxGetDimensions(array);
    std::vector<size_t> dims(octaveDims, octaveDims + ndim);
    for (size_t d : dims)
        if (!passableSize(d)) return nullptr;
    mxArray* copy = octaveZeros(dims.data(), ndim);
    if (copy == nullptr) return nullptr;
    const size_t count = mxGetNumberOfElements(array);
    if (count != 0) std::memcpy(mxGetPr(copy), mxGetPr(array), count * sizeof(double));
    return copy;
}

}  // namespace

// Octave's loader calls this; it hands the plug-in's gateway a private copy of
// the input array (so an input can be replaced by its duplicate) and at least
// kGatewaySlots output slots.
extern "C" __attribute__((visibility("default"))) void mexFunction(int nlhs, mxArray* plhs[],
                                                                   int nrhs,
                                                                   const mxArray* prhs[]) {
    std::vector<const mxArray*> inputs(prhs, prhs + (nrhs > 0 ? nrhs : 0));
    const int octaveSlots = nlhs > 1 ? nlhs : 1;
    std::vector<mxArray*> slots(octaveSlots > kGatewaySlots ? octaveSlots : kGatewaySlots,
                                nullptr);
    for (int i = 0; i < octaveSlots; ++i) slots[i] = plhs[i];

    CallContext context{inputs.data(), nrhs, nullptr, false};
    {
        CallGuard guard(&context);
        velmoraGateway(nlhs, slots.data(), nrhs, inputs.data());
    }
    for (int i = 0; i < octaveSlots; ++i) plhs[i] = slots[i];
    for (size_t i = octaveSlots; i < slots.size(); ++i)
        if (slots[i]) mxDestroyArray(slots[i]);
}

extern "C" {

VELMORA_HIDDEN const size_t* mxGetDimensions_730(const mxArray* array) {
    // Octave's dimensions are non-negative int64 values: the same bits as the
    // header's unsigned 64-bit sizes.
    static_assert(sizeof(mwSize) == sizeof(size_t), "Octave's size type is 64-bit");
    return reinterpret_cast<const size_t*>(mxGetDimensions(array));
}

VELMORA_HIDDEN size_t mxGetNumberOfDimensions_730(const mxArray* array) {
    return static_cast<size_t>(mxGetNumberOfDimensions(array));
}

VELMORA_HIDDEN mxArray* mxCreateDoubleMatrix_730(size_t rows, size_t columns,
                                                 mxComplexity complexity) {
    const size_t dims[2] = {rows, columns};
    if (!elementBytesFit(dims, 2, sizeof(double))) return nullptr;
    if (complexity == mxREAL && passableSize(rows) && passableSize(columns))
        return octaveZeros(dims, 2);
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
    if (classId == mxDOUBLE_CLASS && complexity == mxREAL && ndim >= 2 &&
        std::all_of(dims, dims + ndim, passableSize))
        return octaveZeros(dims, ndim);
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

// A new array with its own copy of `array`'s data: made by Octave for a full
// real double array (so it goes back to Octave without another copy), else
// Octave's mxDuplicateArray, which this one hides inside the plug-in.
VELMORA_HIDDEN mxArray* mxDuplicateArray(const mxArray* array) {
    if (copiesExactly(array)) {
        if (mxArray* copy = octaveCopy(array)) return copy;
    }
    static auto* const octaveDuplicate = octaveOwn<mxArray*(const mxArray*)>("mxDuplicateArray");
    if (octaveDuplicate == nullptr) return nullptr;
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
        if (copy == nullptr) mexErrMsgIdAndTxt(kUnshareIdentifier, kUnshareFailed);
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
void dsymm_(const char* side, const char* uplo, const int* m, const int* n, const double* alpha,
            const double* a, const int* lda, const double* b, const int* ldb, const double* beta,
            double* c, const int* ldc, size_t sideLength, size_t uploLength);
void dgemm_(const char* transa, const char* transb, const int* m, const int* n, const int* k,
            const double* alpha, const double* a, const int* lda, const double* b,
            const int* ldb, const double* beta, double* c, const int* ldc, size_t transaLength,
            size_t transbLength);
void dger_(const int* m, const int* n, const double* alpha, const double* x, const int* incx,
           const double* y, const int* incy, double* a, const int* lda);
void daxpy_(const int* n, const double* da, const double* dx, const int* incx, double* dy,
            const int* incy);

}  // extern "C"

namespace {

constexpr const char* kBlasIdentifier = "velmora:InternalError";

// Every integer argument of one BLAS call, narrowed to Octave's 32-bit BLAS
// integers; all are checked before the routine is called, so a size that does
// not fit stops the call before anything is computed.
template <size_t count>
struct NarrowedIntegers {
    int values[count];

    NarrowedIntegers(const char* routine, const int64_t* const (&wide)[count]) {
        for (size_t i = 0; i < count; ++i) {
            const int64_t value = *wide[i];
            if (value < std::numeric_limits<int>::min() ||
                value > std::numeric_limits<int>::max())
                mexErrMsgIdAndTxt(kBlasIdentifier,
                                  "%s: argument %lld does not fit the 32-bit integers of "
                                  "Octave's BLAS (block dimensions above 2147483647 are not "
                                  "supported in Octave)",
                                  routine, static_cast<long long>(value));
            values[i] = static_cast<int>(value);
        }
    }
};

}  // namespace

extern "C" {

VELMORA_HIDDEN void dsymm(const char* side, const char* uplo, const int64_t* m, const int64_t* n,
                          const double* alpha, const double* a, const int64_t* lda,
                          const double* b, const int64_t* ldb, const double* beta, double* c,
                          const int64_t* ldc) {
    const NarrowedIntegers<5> i("dsymm", {m, n, lda, ldb, ldc});
    dsymm_(side, uplo, &i.values[0], &i.values[1], alpha, a, &i.values[2], b, &i.values[3], beta,
           c, &i.values[4], 1, 1);
}

VELMORA_HIDDEN void dgemm(const char* transa, const char* transb, const int64_t* m,
                          const int64_t* n, const int64_t* k, const double* alpha,
                          const double* a, const int64_t* lda, const double* b,
                          const int64_t* ldb, const double* beta, double* c,
                          const int64_t* ldc) {
    const NarrowedIntegers<6> i("dgemm", {m, n, k, lda, ldb, ldc});
    dgemm_(transa, transb, &i.values[0], &i.values[1], &i.values[2], alpha, a, &i.values[3], b,
           &i.values[4], beta, c, &i.values[5], 1, 1);
}

VELMORA_HIDDEN void dger(const int64_t* m, const int64_t* n, const double* alpha, const double* x,
                         const int64_t* incx, const double* y, const int64_t* incy, double* a,
                         const int64_t* lda) {
    const NarrowedIntegers<5> i("dger", {m, n, incx, incy, lda});
    dger_(&i.values[0], &i.values[1], alpha, x, &i.values[2], y, &i.values[3], a, &i.values[4]);
}

VELMORA_HIDDEN void daxpy(const int64_t* n, const double* da, const double* dx,
                          const int64_t* incx, double* dy, const int64_t* incy) {
    const NarrowedIntegers<3> i("daxpy", {n, incx, incy});
    daxpy_(&i.values[0], da, dx, &i.values[1], dy, &i.values[2]);
}

}  // extern "C"
