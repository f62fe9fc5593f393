// Arrays, errors, console and working memory of the embedded host.
#include "host_failures.h"
#include "host_state.h"

#include <algorithm>
#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>

// Under AddressSanitizer the guards are also poisoned, so an instrumented
// plug-in that touches one is stopped at the faulting access itself; the guard
// values still catch writes by code outside the sanitizer's view (the BLAS).
#if defined(__SANITIZE_ADDRESS__)
#define VELMORA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_ASAN 1
#endif
#endif
#ifdef VELMORA_ASAN
#include <sanitizer/asan_interface.h>
#else
// Outside the sanitizer both macros do nothing beyond evaluating their arguments, so the callers
// need no conditional code and their parameters still count as used.
#define ASAN_POISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#endif

// The header of an array, separate from its data: several headers may point at one Block, which
// counts them in `refs`. Copying a header therefore calls for raising those counts or for
// replacing both block pointers, as shareData and mxDuplicateArray do.
struct mxArray_tag {
    mxClassID classId = mxDOUBLE_CLASS;
    bool complex = false;
    bool sparse = false;
    bool opaque = false;       // function handle or object: no data at all
    std::vector<mwSize> dims;  // at least two
    // Kept beside `dims` rather than computed on demand. For a sparse array it is rows times
    // columns, not the number of stored values.
    size_t elements = 0;
    // Null for an opaque array and for one whose data the host cannot produce.
    velmora::embedded::detail::Block* real = nullptr;
    velmora::embedded::detail::Block* imag = nullptr;
    mxArray_tag* previous = nullptr;  // the host's list of live arrays
    mxArray_tag* next = nullptr;
};

namespace velmora::embedded::detail {
namespace {

constexpr size_t kGuardBytes = 64;
constexpr unsigned char kGuardByte = 0xA5;

// Rounds up to a multiple of 64 and leaves at least 64 guard bytes behind the data. For 24 bytes:
// (24 + 128 + 63) / 64 * 64 = 192, that is 64 in front, 24 of data and 104 behind. For 0 bytes the
// total is 128.
size_t blockTotal(size_t bytes) { return (bytes + 2 * kGuardBytes + 63) / 64 * 64; }

void poisonGuards(unsigned char* raw, size_t bytes) {
    ASAN_POISON_MEMORY_REGION(raw, kGuardBytes);
    ASAN_POISON_MEMORY_REGION(raw + kGuardBytes + bytes, blockTotal(bytes) - kGuardBytes - bytes);
}

struct State {
    mxArray* arrays = nullptr;  // live arrays, most recent first
    size_t arrayCount = 0;
    // Guarded blocks are entered here, and plain ones only when they are working memory. mxFree
    // needs the exact key, while locate searches by order, which is why this is an ordered map.
    std::map<uintptr_t, Block*> blocks;  // by data address
    // Counts up and is not reused after a block is deleted, so an id tells a new block from an old
    // one at the same address. It starts at 1, which leaves 0 to mean no block in
    // Value::dataBlockId.
    uint64_t nextBlockId = 1;
    std::optional<size_t> sizeLimit;
    std::optional<size_t> countdown;
    bool echo = false;
    bool plainBlocks = false;
    // Null while no call is running. The book-keeping functions then do nothing, and new arrays
    // and working blocks belong to no call.
    CallFrame* frame = nullptr;
};

// Never destroyed: arrays held by static objects may outlive every other
// static of the program.
State& state() {
    static State* s = new State;
    return *s;
}

bool allocationAllowed(size_t bytes) {
    State& s = state();
    // The size limit comes first, so a request refused for its size does not use up one of the
    // counted successes.
    if (s.sizeLimit && bytes > *s.sizeLimit) return false;
    if (s.countdown) {
        // The count stays at 0 once it is reached, so later requests fail too until it is reset.
        // With a count of 1, newArray gets its header and fails on its data; a real array needs 2
        // and a complex one 3.
        if (*s.countdown == 0) return false;
        --*s.countdown;
    }
    return true;
}

// Byte count of `count` elements of `elementSize`, or nothing on overflow.
std::optional<size_t> byteCount(size_t count, size_t elementSize) {
    size_t bytes = 0;
    if (__builtin_mul_overflow(count, elementSize, &bytes)) return std::nullopt;
    // blockTotal adds up to 191 bytes before it rounds. Refusing sizes above SIZE_MAX - 192 here
    // keeps that sum from wrapping to a small total.
    if (bytes > SIZE_MAX - 2 * kGuardBytes - 64) return std::nullopt;
    return bytes;
}

// Enters a new array into the host's list, and into the call's when a call
// is running and the array is the call's (not a member of a cell or struct).
mxArray* enter(mxArray* array, bool callsOwn = true) {
    State& s = state();
    // Both links are set afresh because a header copied from another array arrives with the links
    // of its source.
    array->previous = nullptr;
    array->next = s.arrays;
    if (s.arrays) s.arrays->previous = array;
    s.arrays = array;
    ++s.arrayCount;
    if (s.frame && callsOwn) s.frame->created.push_back(array);
    return array;
}

// The record of a new data block on `raw`; null, with `raw` freed, when the
// record cannot be had.
Block* recordBlock(unsigned char* raw, size_t bytes, bool working, bool guarded) {
    auto* block = new (std::nothrow) Block;
    if (!block) {
        std::free(raw);
        return nullptr;
    }
    block->id = state().nextBlockId++;
    block->refs = 1;
    block->bytes = bytes;
    block->working = working;
    block->guarded = guarded;
    block->raw = raw;
    return block;
}

Block* newPlainBlock(size_t bytes, bool working) {
    // A request for zero bytes still takes one, so that it yields an address of its own and a null
    // result can only mean failure.
    auto* raw = static_cast<unsigned char*>(std::calloc(bytes ? bytes : 1, 1));
    if (!raw) return nullptr;
    Block* block = recordBlock(raw, bytes, working, false);
    if (block && working) state().blocks.emplace(reinterpret_cast<uintptr_t>(raw), block);
    return block;
}

Block* newBlock(size_t bytes, bool working) {
    if (!allocationAllowed(bytes)) return nullptr;
    if (state().plainBlocks) return newPlainBlock(bytes, working);
    size_t total = blockTotal(bytes);
    // Zeroed by the allocator: large blocks come as fresh zero pages, with no
    // pass over the data here.
    auto* raw = static_cast<unsigned char*>(std::calloc(total, 1));
    if (!raw) return nullptr;
    Block* block = recordBlock(raw, bytes, working, true);
    if (!block) return nullptr;
    // Only the guards are filled. The data between them keeps the zeros from calloc, which
    // Value::doubles relies on when it is given fewer values than elements.
    std::memset(raw, kGuardByte, kGuardBytes);
    std::memset(raw + kGuardBytes + bytes, kGuardByte, total - kGuardBytes - bytes);
    // Poisoning comes after the fill, since under the sanitizer writing to a poisoned guard would
    // itself be reported.
    poisonGuards(raw, bytes);
    state().blocks.emplace(reinterpret_cast<uintptr_t>(block->data()), block);
    return block;
}

void deleteBlock(Block* block) {
    // A cell or struct block owns its members. Destroying one may release its last data block and
    // so come back here, which is how nested containers are taken down.
    for (mxArray* member : block->members) destroyArray(member);
    // The same condition under which the block was entered in the map: guarded blocks and plain
    // working blocks. The entry has to go while `block` can still compute its data address.
    if (block->guarded || block->working)
        state().blocks.erase(reinterpret_cast<uintptr_t>(block->data()));
    // The guards were poisoned by hand, so they are opened again before the memory goes back to
    // the allocator.
    if (block->guarded) ASAN_UNPOISON_MEMORY_REGION(block->raw, blockTotal(block->bytes));
    std::free(block->raw);
    delete block;
}

void release(Block* block) {
    if (block && --block->refs == 0) deleteBlock(block);
}

size_t elementSize(mxClassID classId) {
    switch (classId) {
        case mxLOGICAL_CLASS:
        case mxINT8_CLASS:
        case mxUINT8_CLASS: return 1;
        case mxCHAR_CLASS:
        case mxINT16_CLASS:
        case mxUINT16_CLASS: return 2;
        case mxSINGLE_CLASS:
        case mxINT32_CLASS:
        case mxUINT32_CLASS: return 4;
        case mxDOUBLE_CLASS:
        case mxINT64_CLASS:
        case mxUINT64_CLASS: return 8;
        // One address per element (per field and element for a struct).
        case mxCELL_CLASS:
        case mxSTRUCT_CLASS: return sizeof(mxArray*);
        // Zero marks a class without a known element width. newArray and Value::unavailable refuse
        // such a class.
        default: return 0;
    }
}

// Numeric, char and logical classes: the ones whose data are their elements.
bool holdsElementData(mxClassID classId) {
    // The range test relies on the numeric class ids lying together, from mxDOUBLE_CLASS to
    // mxUINT64_CLASS.
    return classId == mxLOGICAL_CLASS || classId == mxCHAR_CLASS ||
           (classId >= mxDOUBLE_CLASS && classId <= mxUINT64_CLASS);
}

// Element count of `dims`: 0 when any dimension is 0, else their product,
// or nothing when the product does not fit.
std::optional<size_t> elementCount(const Dims& dims) {
    // Zeros are looked for before multiplying, because the product of the other dimensions may
    // overflow although the array is empty: {2^40, 2^40, 0} has 0 elements and is no error.
    for (mwSize d : dims)
        if (d == 0) return 0;
    size_t count = 1;
    for (mwSize d : dims)
        if (__builtin_mul_overflow(count, d, &count)) return std::nullopt;
    return count;
}

// Makes a zeroed array, or returns null with nothing left behind. Dimensions are brought to the
// host's form first: {5} becomes {5, 1}, an empty list {0, 1}, and {2, 3, 1, 1} becomes {2, 3}.
// `stored` matters only for a sparse array.
mxArray* newArray(mxClassID classId, Dims dims, bool complex, bool sparse, size_t stored) {
    size_t width = elementSize(classId);
    if (width == 0 || !holdsElementData(classId)) return nullptr;
    while (dims.size() < 2) dims.push_back(dims.empty() ? 0 : 1);
    while (dims.size() > 2 && dims.back() == 1) dims.pop_back();
    std::optional<size_t> count = elementCount(dims);
    if (!count) return nullptr;
    // A sparse array gets room for its stored values only, while its element count still comes
    // from the full dimensions: 1000 by 1000 with 10 stored doubles takes 80 bytes.
    std::optional<size_t> bytes = byteCount(sparse ? stored : *count, width);
    if (!bytes) return nullptr;
    if (!allocationAllowed(sizeof(mxArray))) return nullptr;
    auto* array = new (std::nothrow) mxArray;
    if (!array) return nullptr;
    array->classId = classId;
    array->complex = complex;
    array->sparse = sparse;
    array->dims = std::move(dims);
    array->elements = *count;
    array->real = newBlock(*bytes, false);
    if (array->real && complex) array->imag = newBlock(*bytes, false);
    // The header is not in the list of live arrays yet, so it is deleted directly; destroyArray
    // would unlink it and lower the count. Only the real block can exist here, as the imaginary
    // one is made last.
    if (!array->real || (complex && !array->imag)) {
        release(array->real);
        delete array;
        return nullptr;
    }
    return enter(array);
}

// A new array on the same data blocks, entered as the call's own or not.
mxArray* shareData(const mxArray* a, bool callsOwn) {
    if (!allocationAllowed(sizeof(mxArray))) return nullptr;
    // Copies the block pointers along with the rest of the header. The reference counts are raised
    // right after, before anything could release the copy.
    auto* copy = new (std::nothrow) mxArray(*a);
    if (!copy) return nullptr;
    if (copy->real) ++copy->real->refs;
    if (copy->imag) ++copy->imag->refs;
    return enter(copy, callsOwn);
}

// A copy of a data block. A cell's or struct's copy holds shared-data copies
// of its members, its table their addresses.
Block* copyBlock(const Block* source) {
    if (!source) return nullptr;
    Block* copy = newBlock(source->bytes, false);
    if (!copy) return nullptr;
    // For a cell or struct this also copies the addresses of the source's members. The loop then
    // overwrites them one by one with the addresses of the copy's own members.
    std::memcpy(copy->data(), source->data(), source->bytes);
    for (size_t i = 0; i < source->members.size(); ++i) {
        mxArray* member = shareData(source->members[i], false);
        if (!member) {
            // The members copied so far are already in `copy->members`, so deleting the block
            // destroys them as well.
            deleteBlock(copy);
            return nullptr;
        }
        copy->members.push_back(member);
        std::memcpy(copy->data() + i * sizeof member, &member, sizeof member);
    }
    return copy;
}

// Book-keeping of class tests and data requests on a call's inputs.
int inputNumber(const mxArray* a) {
    // Inputs are recognised by address and numbered from 1; 0 means no running call or not an
    // input. An array passed twice is reported under its first position, and a member of an input
    // cell is not itself an input.
    const CallFrame* frame = state().frame;
    if (!frame) return 0;
    for (size_t i = 0; i < frame->inputs.size(); ++i)
        if (frame->inputs[i] == a) return static_cast<int>(i) + 1;
    return 0;
}

void addFault(const std::string& fault) {
    // Needs a running call, which the callers check. Equal texts are kept once, so a request
    // repeated in a loop gives a single fault.
    auto& faults = state().frame->faults;
    if (std::find(faults.begin(), faults.end(), fault) == faults.end()) faults.push_back(fault);
}

// `showsData`: the answer tells the plug-in the array holds element data.
void noteClassTest(const mxArray* a, const char* operation, bool showsData) {
    const int input = inputNumber(a);
    if (input == 0) return;
    state().frame->calls.push_back({operation, input});
    // Only an answer that settles the matter counts. For a char input, mxIsDouble returns false
    // and teaches nothing, so a following mxGetPr is still a fault; mxIsChar or mxGetClassID would
    // have made it valid.
    if (showsData) state().frame->knownStorage.insert(a);
}

void noteDataRequest(const mxArray* a, const char* operation) {
    if (!state().frame) return;
    // This applies to every array requested during a call, not only to inputs. An opaque input can
    // collect the second fault below too, because no class test marks it as holding element data.
    if (a->opaque)
        addFault(std::string(operation) + " of an opaque array (a function handle or object)");
    const int input = inputNumber(a);
    if (input == 0) return;
    state().frame->calls.push_back({operation, input});
    if (!state().frame->knownStorage.count(a))
        addFault(std::string(operation) + " of input " + std::to_string(input) +
                 " before a class test showed it holds numeric, char or logical data");
}

[[noreturn]] void raise(const char* identifier, const char* format, va_list args) {
    char buffer[4096];
    // A message longer than 4095 characters is cut off there and stays terminated.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    endCallWith(identifier ? identifier : "", buffer);
}

#if defined(VELMORA_RAISE_BY_JUMP)
// Where the running call continues when it raises, and what it raised.
struct RaiseTarget {
    std::jmp_buf jump;
    RaisedError error;
};
// Null when no raising step is running, in which case endCallWith has nowhere to return to and
// aborts.
RaiseTarget* raiseTarget = nullptr;
#endif

}  // namespace

#if defined(VELMORA_RAISE_BY_JUMP)
// No unwinding on the way back: on 64-bit Windows setjmp would otherwise
// record the frame for an unwind through the plug-in's frames.
#if defined(_WIN64)
#define VELMORA_SET_JUMP(target) _setjmp((target), nullptr)
#else
#define VELMORA_SET_JUMP(target) setjmp(target)
#endif

[[noreturn]] void endCallWith(const char* identifier, const char* message) {
    RaiseTarget* target = raiseTarget;
    if (!target) {
        std::fprintf(stderr, "velmora embedded host: error raised outside a call: %s\n", message);
        std::abort();
    }
    // longjmp carries only an int, so identifier and message travel in the target, from which
    // runRaising takes them.
    target->error.identifier = identifier;
    target->error.message = message;
    std::longjmp(target->jump, 1);
}

// Runs `step` and returns true, with `raised` filled in, if it ended by raising; otherwise it
// returns false and leaves `raised` alone. endCallWith jumps back into this function, so it must
// still be active then; resetting `raiseTarget` on both ways out ensures that.
bool runRaising(void (*step)(void*), void* context, RaisedError& raised) {
    RaiseTarget target;
    // Kept so that a step may itself start another raising run: the inner one hands the target
    // back to the outer. It is not changed after the jump point is set, so its value still holds
    // after the jump.
    RaiseTarget* const outer = raiseTarget;
    if (VELMORA_SET_JUMP(target.jump) != 0) {
        raiseTarget = outer;
        raised = target.error;
        return true;
    }
    raiseTarget = &target;
    step(context);
    raiseTarget = outer;
    return false;
}
#else
// In this build the error leaves the plug-in as an exception, so the destructors of the frames it
// passes run on the way.
[[noreturn]] void endCallWith(const char* identifier, const char* message) {
    throw RaisedError{identifier, message};
}
#endif

unsigned char* Block::data() const { return guarded ? raw + kGuardBytes : raw; }

bool Block::guardsIntact() const {
    if (!guarded) return true;
    size_t total = blockTotal(bytes);
    // The check reads the guards itself, which the sanitizer would stop, so the block is opened
    // for the loops and its guards are poisoned again afterwards.
    ASAN_UNPOISON_MEMORY_REGION(raw, total);
    bool intact = true;
    for (size_t i = 0; i < kGuardBytes; ++i)
        if (raw[i] != kGuardByte) intact = false;
    for (size_t i = kGuardBytes + bytes; i < total; ++i)
        if (raw[i] != kGuardByte) intact = false;
    poisonGuards(raw, bytes);
    return intact;
}

void setCurrentFrame(CallFrame* frame) { state().frame = frame; }
void setPlainBlocks(bool plain) { state().plainBlocks = plain; }

// Unlinks the header, then gives up its share of the data; the blocks go only with their last
// holder. The array must have passed through `enter`. A running call's `created` list is not
// touched, so the caller has to keep it from naming a destroyed array.
void destroyArray(mxArray* array) {
    if (!array) return;
    State& s = state();
    if (array->previous) array->previous->next = array->next;
    else s.arrays = array->next;
    if (array->next) array->next->previous = array->previous;
    --s.arrayCount;
    release(array->real);
    release(array->imag);
    delete array;
}

std::vector<uint64_t> brokenGuards() {
    std::vector<uint64_t> broken;
    // Covers array data and working memory alike, in order of address. Plain blocks have no guards
    // and always count as intact.
    for (const auto& entry : state().blocks)
        if (!entry.second->guardsIntact()) broken.push_back(entry.second->id);
    return broken;
}

// Deletes the block without looking at its guards or taking it off a frame's `working` list, both
// of which mxFree does.
void freeWorking(Block* block) { deleteBlock(block); }

// Reads the data addresses without going through mxGetPr or mxGetData, so looking at an array
// leaves no trace in the call's records. An array without data gives the default view.
DataView viewData(const mxArray* array) {
    DataView view;
    if (!array->real) return view;
    view.real = array->real->data();
    view.realBytes = array->real->bytes;
    if (array->imag) {
        view.imag = array->imag->data();
        view.imagBytes = array->imag->bytes;
    }
    return view;
}

}  // namespace velmora::embedded::detail

using namespace velmora::embedded;
using namespace velmora::embedded::detail;

// ---- host operations -------------------------------------------------------

extern "C" void mexErrMsgIdAndTxt(const char* identifier, const char* format, ...) {
    va_list args;
    va_start(args, format);
    raise(identifier, format, args);
}

extern "C" void mexErrMsgTxt(const char* message) { endCallWith("", message); }

extern "C" int mexPrintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // The text is formatted twice, first to measure and then to write. A va_list is used up by one
    // pass, so the measuring pass gets a copy.
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    if (state().frame) state().frame->printed += text;
    // Inside a call the text is kept in the frame and reaches the console only when echo is on;
    // outside a call it always goes to the console.
    if (state().echo || !state().frame) std::fputs(text.c_str(), stdout);
    return length;
}

extern "C" size_t mxGetM(const mxArray* a) { return a->dims[0]; }

// The product of every dimension after the first, as the host reports it
// (modulo 2^64 for arrays of huge empty dimensions).
extern "C" size_t mxGetN(const mxArray* a) {
    // For dimensions {2, 3, 4}, mxGetM gives 2 and this gives 3 * 4 = 12.
    size_t n = 1;
    for (size_t i = 1; i < a->dims.size(); ++i) n *= a->dims[i];
    return n;
}

// The address points into the array's own vector and is good only as long as the array lives and
// its dimensions are unchanged.
extern "C" const mwSize* mxGetDimensions_730(const mxArray* a) { return a->dims.data(); }
extern "C" mwSize mxGetNumberOfDimensions_730(const mxArray* a) { return a->dims.size(); }
extern "C" size_t mxGetNumberOfElements(const mxArray* a) { return a->elements; }
extern "C" size_t mxGetElementSize(const mxArray* a) { return elementSize(a->classId); }
extern "C" mxClassID mxGetClassID(const mxArray* a) {
    noteClassTest(a, "mxGetClassID", holdsElementData(a->classId));
    return a->classId;
}
extern "C" bool mxIsDouble(const mxArray* a) {
    const bool is = a->classId == mxDOUBLE_CLASS;
    noteClassTest(a, "mxIsDouble", is);
    return is;
}
extern "C" bool mxIsNumeric(const mxArray* a) {
    const bool is = a->classId >= mxDOUBLE_CLASS && a->classId <= mxUINT64_CLASS;
    noteClassTest(a, "mxIsNumeric", is);
    return is;
}
extern "C" bool mxIsChar(const mxArray* a) {
    const bool is = a->classId == mxCHAR_CLASS;
    noteClassTest(a, "mxIsChar", is);
    return is;
}
extern "C" bool mxIsLogical(const mxArray* a) {
    const bool is = a->classId == mxLOGICAL_CLASS;
    noteClassTest(a, "mxIsLogical", is);
    return is;
}
extern "C" bool mxIsComplex(const mxArray* a) { return a->complex; }
extern "C" bool mxIsSparse(const mxArray* a) { return a->sparse; }
extern "C" mwSize mxGetNzmax(const mxArray* a) {
    // The capacity of a sparse array is not stored but derived from its block: 80 bytes of doubles
    // give 10.
    return a->sparse ? a->real->bytes / elementSize(a->classId) : a->elements;
}
extern "C" double* mxGetPr(const mxArray* a) {
    // Recorded before the answer is known, so a request that yields null is noted as well.
    noteDataRequest(a, "mxGetPr");
    return a->real ? reinterpret_cast<double*>(a->real->data()) : nullptr;
}
extern "C" void* mxGetData(const mxArray* a) {
    noteDataRequest(a, "mxGetData");
    return a->real ? a->real->data() : nullptr;
}

extern "C" mxArray* mxCreateDoubleMatrix_730(mwSize rows, mwSize columns,
                                             mxComplexity complexity) {
    return newArray(mxDOUBLE_CLASS, {rows, columns}, complexity == mxCOMPLEX, false, 0);
}

extern "C" mxArray* mxCreateNumericArray_730(mwSize ndim, const mwSize* dims,
                                             mxClassID classId, mxComplexity complexity) {
    // newArray would accept these two classes, so they are turned away here. Cells, structs and
    // other classes without element data are refused by newArray itself.
    if (classId == mxLOGICAL_CLASS || classId == mxCHAR_CLASS) return nullptr;
    return newArray(classId, Dims(dims, dims + ndim), complexity == mxCOMPLEX, false, 0);
}

extern "C" mxArray* mxDuplicateArray(const mxArray* a) {
    // Data the host cannot produce cannot be copied either.
    if (!a->real && !a->opaque) return nullptr;
    if (!allocationAllowed(sizeof(mxArray))) return nullptr;
    auto* copy = new (std::nothrow) mxArray(*a);
    if (!copy) return nullptr;
    // The header copy still points at the source's blocks. Both pointers are replaced before the
    // failure check, so the releases below can only touch blocks made for the copy.
    copy->real = copyBlock(a->real);
    copy->imag = copyBlock(a->imag);
    if ((a->real && !copy->real) || (a->imag && !copy->imag)) {
        release(copy->real);
        release(copy->imag);
        delete copy;
        return nullptr;
    }
    return enter(copy);
}

extern "C" int mxUnshareArray(mxArray* a, int /*noDeepCopy*/) {
    for (Block** part : {&a->real, &a->imag}) {
        Block* block = *part;
        // A block with a single holder is already the array's own. Real and imaginary parts are
        // judged separately.
        if (!block || block->refs == 1) continue;
        Block* own = copyBlock(block);
        if (!own) velmora::raise(kOutOfMemory);
        // The count is lowered only once the copy exists, so a failed copy leaves the array
        // sharing as before. It was at least 2, so it cannot reach zero here and the block needs
        // no release.
        --block->refs;
        *part = own;
    }
    return 0;
}

extern "C" mxArray* mxCreateSharedDataCopy(const mxArray* a) { return shareData(a, true); }

extern "C" void* mxMalloc(size_t bytes) {
    Block* block = newBlock(bytes, true);
    if (!block) return nullptr;
    // Records the block with the call that asked for it; mxFree takes it off again.
    if (state().frame) state().frame->working.push_back(block);
    return block->data();
}

extern "C" void mxFree(void* pointer) {
    if (!pointer) return;
    // Only the exact address mxMalloc returned is accepted. A pointer into the middle of a block
    // is not found, and the data of an array is not working memory; both raise an error.
    auto found = state().blocks.find(reinterpret_cast<uintptr_t>(pointer));
    if (found == state().blocks.end() || !found->second->working)
        velmora::raise(kBadFree);
    Block* block = found->second;
    // A block whose guards were overwritten is kept to the end of the call,
    // where the call reports it.
    if (state().frame && !block->guardsIntact()) return;
    if (CallFrame* frame = state().frame) {
        // The block leaves the call's list before it is deleted, so that the list does not keep a
        // dangling pointer.
        auto& list = frame->working;
        for (auto it = list.begin(); it != list.end(); ++it)
            if (*it == block) {
                list.erase(it);
                break;
            }
    }
    deleteBlock(block);
}

// ---- the test-facing interface ---------------------------------------------

namespace velmora::embedded {

Value::Value(const Value& other)
    : array_(other.array_ ? mxCreateSharedDataCopy(other.array_) : nullptr) {
    if (other.array_ && !array_) throw std::bad_alloc();
    // During a call the shared copy was just appended to the frame's `created` list. It belongs to
    // this Value, whose destructor destroys it, so the last entry is taken off again; nothing may
    // be appended between the two steps.
    if (array_ && state().frame) state().frame->created.pop_back();
}

// The argument is already a copy, so a failure to copy happens before this object changes. After
// the swap the old array is destroyed along with `other`, which also makes self-assignment
// harmless.
Value& Value::operator=(Value other) noexcept {
    std::swap(array_, other.array_);
    return *this;
}

Value::~Value() { destroyArray(array_); }

Value Value::doubles(const Dims& dims, std::initializer_list<double> values) {
    return doubles(dims, std::vector<double>(values));
}

Value Value::doubles(const Dims& dims, const std::vector<double>& values) {
    Value v(newArray(mxDOUBLE_CLASS, dims, false, false, 0));
    if (!v) throw std::length_error("velmora embedded host: array cannot be made");
    // Fewer values than elements are allowed, and the rest stay zero: {2, 2} with three values has
    // 0 as its fourth.
    if (values.size() > v.elements())
        throw std::length_error("velmora embedded host: more values than elements");
    if (!values.empty()) std::memcpy(v.pr(), values.data(), values.size() * sizeof(double));
    return v;
}

Value Value::row(const std::vector<double>& values) {
    return doubles({1, values.size()}, values);
}
Value Value::column(const std::vector<double>& values) {
    return doubles({values.size(), 1}, values);
}
Value Value::scalar(double value) { return doubles({1, 1}, {value}); }

Value Value::complexDoubles(const Dims& dims) {
    Value v(newArray(mxDOUBLE_CLASS, dims, true, false, 0));
    if (!v) throw std::length_error("velmora embedded host: array cannot be made");
    return v;
}

Value Value::uint32s(const Dims& dims, const std::vector<uint32_t>& values) {
    Value v(newArray(mxUINT32_CLASS, dims, false, false, 0));
    if (!v) throw std::length_error("velmora embedded host: array cannot be made");
    if (values.size() > v.elements())
        throw std::length_error("velmora embedded host: more values than elements");
    if (!values.empty())
        std::memcpy(v.data(), values.data(), values.size() * sizeof(uint32_t));
    return v;
}

Value Value::uint32Row(const std::vector<uint32_t>& values) {
    return uint32s({1, values.size()}, values);
}

Value Value::numeric(mxClassID classId, const Dims& dims, bool complex) {
    // Does not throw when the array cannot be made: the caller gets an empty Value and has to test
    // it. Value::sparse behaves the same way.
    return Value(newArray(classId, dims, complex, false, 0));
}

Value Value::sparse(mwSize rows, mwSize columns, mwSize capacity) {
    return Value(newArray(mxDOUBLE_CLASS, {rows, columns}, false, true, capacity));
}

namespace {

// An array of a class without element data; its data block, if any, is made
// by the caller.
mxArray* newHolder(mxClassID classId, Dims dims, size_t elements, bool opaque) {
    // Does not ask allocationAllowed, so a holder's header uses up no counted success, though a
    // table made for it later does. The holder is not in the live list until the caller enters it.
    auto* array = new mxArray;
    array->classId = classId;
    array->opaque = opaque;
    array->dims = std::move(dims);
    array->elements = elements;
    return array;
}

// Gives `array` a data block holding the addresses of shared-data copies of
// the first `entries` of `members`, which it owns.
Value withTable(mxArray* array, size_t entries, const std::vector<Value>& members) {
    array->real = newBlock(entries * sizeof(mxArray*), false);
    if (!array->real) {
        delete array;
        throw std::length_error("velmora embedded host: array cannot be made");
    }
    // From here the Value owns the array, so an exception in the loop destroys it with the members
    // added so far. Neither the holder nor its members are entered as the running call's own.
    Value holder(enter(array, false));
    for (size_t i = 0; i < entries; ++i) {
        mxArray* member = shareData(members.at(i).get(), false);
        if (!member) throw std::length_error("velmora embedded host: array cannot be made");
        array->real->members.push_back(member);
        std::memcpy(array->real->data() + i * sizeof member, &member, sizeof member);
    }
    return holder;
}

// newHolder takes dimensions as they are, so its callers bring them to the same form newArray
// uses.
Dims normalised(Dims dims) {
    while (dims.size() < 2) dims.push_back(dims.empty() ? 0 : 1);
    while (dims.size() > 2 && dims.back() == 1) dims.pop_back();
    return dims;
}

}  // namespace

Value Value::cell(const Dims& dims, const std::vector<Value>& members) {
    const Dims shape = normalised(dims);
    const std::optional<size_t> count = elementCount(shape);
    // At most 2^20 = 1048576 elements, as each one becomes an array of its own.
    if (!count || *count < members.size() || *count > (size_t{1} << 20))
        throw std::length_error("velmora embedded host: cell cannot be made");
    // Elements past the given members are empty doubles.
    std::vector<Value> all(members);
    all.resize(*count);
    std::vector<Value> filled;
    // An empty Value among the given members is replaced by a 0 by 0 double too, so shareData is
    // not handed a null array.
    for (Value& v : all) filled.push_back(v ? std::move(v) : Value::doubles({0, 0}));
    return withTable(newHolder(mxCELL_CLASS, shape, *count, false), *count, filled);
}

Value Value::structure(const Dims& dims, size_t fields) {
    const Dims shape = normalised(dims);
    const std::optional<size_t> count = elementCount(shape);
    size_t entries = 0;
    if (!count || __builtin_mul_overflow(*count, fields, &entries) || entries > (size_t{1} << 20))
        throw std::length_error("velmora embedded host: struct cannot be made");
    std::vector<Value> scalars;
    // The values number the entries, so each field can be told apart. Dimensions {1, 3} with 2
    // fields give 6 entries holding 0 to 5, while the element count stays 3.
    for (size_t i = 0; i < entries; ++i) scalars.push_back(Value::scalar(static_cast<double>(i)));
    return withTable(newHolder(mxSTRUCT_CLASS, shape, *count, false), entries, scalars);
}

Value Value::functionHandle() {
    // Has no data block, so mxDuplicateArray copies just the header. During a call a data request
    // on it is recorded as a fault.
    return Value(enter(newHolder(mxFUNCTION_CLASS, {1, 1}, 1, true), false));
}

Value Value::object() {
    return Value(enter(newHolder(mxUNKNOWN_CLASS, {1, 1}, 1, true), false));
}

Value Value::unavailable(mxClassID classId, const Dims& dims) {
    if (elementSize(classId) == 0 || !holdsElementData(classId))
        throw std::length_error("velmora embedded host: not a numeric, char or logical class");
    const Dims shape = normalised(dims);
    const std::optional<size_t> count = elementCount(shape);
    if (!count || *count == 0)
        throw std::length_error("velmora embedded host: unavailable data needs elements");
    // Class tests answer as for an ordinary array, but there is no block and the array is not
    // marked opaque: mxGetPr and mxGetData return null, and so does mxDuplicateArray.
    return Value(enter(newHolder(classId, shape, *count, false), false));
}

// The accessors from here on read through `array_` unchecked, so they need a Value that holds an
// array.
Dims Value::dims() const { return array_->dims; }
mwSize Value::elements() const { return array_->elements; }
mxClassID Value::classId() const { return array_->classId; }

std::vector<double> Value::values() const {
    const double* p = pr();
    // The length comes from the data block, not from the element count. A 2 by 2 sparse array with
    // capacity 3 gives 3 values, and an array without data gives none.
    return std::vector<double>(p, p + dataBytes() / sizeof(double));
}

std::vector<uint32_t> Value::uint32Values() const {
    const auto* p = static_cast<const uint32_t*>(data());
    return std::vector<uint32_t>(p, p + dataBytes() / sizeof(uint32_t));
}

// The test's own view of the data: no call's book-keeping.
double* Value::pr() const { return static_cast<double*>(data()); }
void* Value::data() const { return array_->real ? array_->real->data() : nullptr; }
size_t Value::dataBytes() const { return array_->real ? array_->real->bytes : 0; }
bool Value::sharesDataWith(const Value& other) const {
    // Two arrays without data do not count as sharing, although both block pointers are null.
    return array_->real && array_->real == other.array_->real;
}
int Value::dataShareCount() const { return array_->real ? array_->real->refs : 0; }
uint64_t Value::dataBlockId() const { return array_->real ? array_->real->id : 0; }

Location locate(const void* address) {
    Location where;
    auto p = reinterpret_cast<uintptr_t>(address);
    auto& blocks = state().blocks;
    // Finds the first block that starts after `p`; the one before it is the only candidate to
    // contain `p`. With a block of 24 bytes at 1000, address 1024 is found at offset 24 and 1025
    // is not found.
    auto it = blocks.upper_bound(p);
    if (it == blocks.begin()) return where;
    --it;
    const Block* block = it->second;
    uintptr_t start = it->first;
    // One past the end counts as inside, as a pointer to an empty array does.
    if (p > start + block->bytes) return where;
    where.found = true;
    where.blockId = block->id;
    where.workingMemory = block->working;
    where.offsetBytes = static_cast<ptrdiff_t>(p - start);
    return where;
}

void setAllocationLimit(std::optional<size_t> bytes) { state().sizeLimit = bytes; }
// Both this setting and the size limit stay in force across calls until they are replaced or
// cleared; passing no value lifts the one concerned.
void failAllocationsAfter(std::optional<size_t> successes) { state().countdown = successes; }
void clearAllocationFaults() {
    state().sizeLimit.reset();
    state().countdown.reset();
}
void setConsoleEcho(bool echo) { state().echo = echo; }
size_t liveArrayCount() { return state().arrayCount; }
// Counts the entries of the address map, so the data of arrays made while plain blocks are on is
// not included.
size_t liveBlockCount() { return state().blocks.size(); }

}  // namespace velmora::embedded
