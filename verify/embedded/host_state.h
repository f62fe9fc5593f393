// Inner working of the embedded host, shared by its arrays and its loader.
#ifndef VELMORA_EMBEDDED_HOST_STATE_H
#define VELMORA_EMBEDDED_HOST_STATE_H

#include "embedded_host.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace velmora::embedded::detail {

// A data block: guard bytes before and after the data, reference counted by
// the arrays that use it.
struct Block {
    uint64_t id = 0;
    int refs = 0;
    size_t bytes = 0;
    bool working = false;  // mxMalloc memory rather than array data
    bool guarded = true;   // guard bytes around the data (not in a plain call)
    unsigned char* raw = nullptr;
    // A cell's or struct's elements: the arrays its data (a table of their
    // addresses) points to, owned by the block. Kept apart from the table so
    // that a plug-in writing over the table shows as a changed input, not as
    // a crash when the block is freed.
    std::vector<mxArray*> members;
    unsigned char* data() const;
    bool guardsIntact() const;
};

// What the host raises when a plug-in calls an error function.
struct RaisedError {
    std::string identifier;
    std::string message;
};

// How a raised error ends the call. On Linux as a C++ exception, which
// unwinds through the plug-in to the loader. A Windows plug-in carries its
// own C++ runtime (MATLAB has none to lend it), and an exception thrown in
// the host cannot be relied on to unwind through it (on i386 every module
// has an unwinder of its own): there the call ends as a C host ends it, by
// a jump back to the loader's call site, which passes over the plug-in's
// frames without running anything in them. The plug-ins raise with nothing
// on their stack that needs a destructor (failure.h: the message is filled
// into a local character array).
#if defined(_WIN32)
#define VELMORA_RAISE_BY_JUMP 1
#endif

// Ends the running call with this error; never returns.
[[noreturn]] void endCallWith(const char* identifier, const char* message);

#if defined(VELMORA_RAISE_BY_JUMP)
// Runs step(context) as one call that may raise: true when it raised, with
// the error in `raised`.
bool runRaising(void (*step)(void*), void* context, RaisedError& raised);
#endif

// Book-keeping of one gateway call.
struct CallFrame {
    std::vector<mxArray*> created;  // arrays made during the call
    std::vector<Block*> working;    // mxMalloc blocks not yet freed
    std::string printed;
    std::vector<const mxArray*> inputs;      // prhs, in order
    std::set<const mxArray*> knownStorage;   // inputs a class test showed to hold data
    std::vector<HostCall> calls;             // class tests and data requests on inputs
    std::vector<std::string> faults;         // rules broken during the call
};

void setCurrentFrame(CallFrame* frame);
// While set, new data blocks are plain zeroed memory, as a production host
// makes them: no guard bytes, and array data not entered in the table of
// blocks (locate() does not find them; mxMalloc memory still is, for mxFree).
void setPlainBlocks(bool plain);
void destroyArray(mxArray* array);
// Every live block whose guards were overwritten, by id.
std::vector<uint64_t> brokenGuards();
void freeWorking(Block* block);

// Raw view of an array's data blocks, for snapshots.
struct DataView {
    const unsigned char* real = nullptr;
    size_t realBytes = 0;
    const unsigned char* imag = nullptr;
    size_t imagBytes = 0;
};
DataView viewData(const mxArray* array);

}  // namespace velmora::embedded::detail

#endif
