// libFuzzer harness for one plug-in, chosen at build time:
//   VELMORA_FUZZ_PLUGIN       the plug-in's name ("scatterSum", ...)
//   VELMORA_FUZZ_PLUGIN_FILE  its file under the plug-in directory
//                             ("win32/nearestNodeLookup", ...), by which its
//                             reference entry (reference/catalogue.h) gives
//                             its oracle and the inputs it takes
// The fuzzer's bytes decide the output count, the input count, every input
// (class, complexity, storage, shape, contents), whether input 1 shares its
// data with another array, whether one input is passed twice, and whether
// the host's allocations start failing during the call. Every call must then
// end as the plug-in's oracle says, with no host fault (slot overrun, broken
// guard, escaped exception), no array or block left behind, and nothing
// written into an array that is not the plug-in's to write.
#include "embedded_host.h"
#include "call_shape.h"
#include "fuzz_inputs.h"
#include "oracles.h"

#include <cstdlib>
#include <memory>

using namespace velmora::embedded;
using namespace velmora::fuzz;
namespace reference = velmora::reference;

namespace {

struct Target {
    CallShape shape;  // the counts it takes and gives, what each input usually is
    reference::Predictor predict;
};

// The plug-in's reference entry; a plug-in with none is a finding of the
// build, reported before any fuzzing.
Target targetOf(const std::string& file) {
    const reference::PluginReference* entry = reference::findPluginReference(file);
    if (!entry)
        fault("no reference entry for plug-in %s, file %s", VELMORA_FUZZ_PLUGIN, file.c_str());
    return {callShapeOf(*entry), entry->predict};
}

const Plugin& plugin() {
    static const Plugin p(pluginPath(VELMORA_FUZZ_PLUGIN_FILE));
    return p;
}

const Target& target() {
    static const Target t = targetOf(VELMORA_FUZZ_PLUGIN_FILE);
    return t;
}

// The call about to be made, for reading a finding (VELMORA_FUZZ_VERBOSE=1).
void describe(int nlhs, const std::vector<const Value*>& inputs) {
    std::fprintf(stderr, "call with nlhs %d and %zu inputs\n", nlhs, inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i) {
        const Value& v = *inputs[i];
        std::fprintf(stderr, "  input %zu: class %d%s%s, dims", i + 1, static_cast<int>(v.classId()),
                     mxIsComplex(v.get()) ? " complex" : "", mxIsSparse(v.get()) ? " sparse" : "");
        for (mwSize d : v.dims()) std::fprintf(stderr, " %zu", d);
        std::fprintf(stderr, ", %zu data bytes:", v.dataBytes());
        if (v.classId() == mxUINT32_CLASS) {
            const auto* p = static_cast<const uint32_t*>(v.data());
            for (size_t k = 0; k < std::min<size_t>(v.dataBytes() / 4, 12); ++k)
                std::fprintf(stderr, " %u", p[k]);
        } else {
            for (size_t k = 0; k < std::min<size_t>(v.dataBytes() / 8, 12); ++k)
                std::fprintf(stderr, " %.17g", v.pr()[k]);
        }
        for (size_t j = 0; j < i; ++j)
            if (inputs[j] == inputs[i]) std::fprintf(stderr, " (same array as input %zu)", j + 1);
        std::fputc('\n', stderr);
    }
}

void fuzzOneCall(Bytes& in) {
    const Target& t = target();
    ReadCall read = readCall(in, t.shape);
    const int nlhs = read.nlhs;
    const std::vector<const Value*>& inputs = read.inputs;
    const std::unique_ptr<Value>& original = read.original;
    const std::vector<unsigned char> originalBytes =
        original ? std::vector<unsigned char>(bytesOf(*original),
                                              bytesOf(*original) + original->dataBytes())
                 : std::vector<unsigned char>{};

    const bool faultsInjected = read.failAfter.has_value();
    const size_t successes = read.failAfter.value_or(0);
    if (std::getenv("VELMORA_FUZZ_VERBOSE")) {
        describe(nlhs, inputs);
        if (original) std::fprintf(stderr, "  input 1 shares its data with another array\n");
        if (faultsInjected)
            std::fprintf(stderr, "  allocations fail after %zu more\n", successes);
    }

    Call call;
    call.nlhs = nlhs;
    call.before = reference::inputsOf(nlhs, inputs, kHostMemory);
    call.inputs = inputs;
    call.faultsInjected = faultsInjected;
    setAllocationLimit(kHostMemory);
    if (faultsInjected) failAllocationsAfter(successes);
    // The oracles compare the inputs with their copies in `call.before`.
    CallOptions options;
    options.snapshotInputs = false;
    const CallResult result = plugin().call(nlhs, inputs, options);
    clearAllocationFaults();
    call.result = &result;

    if (!result.hostFaults.empty()) fault("host fault: %s", result.hostFaults.front().c_str());
    if (result.outputs.size() != static_cast<size_t>(std::max(nlhs, 1)))
        fault("the host handed back %zu slots", result.outputs.size());
    if (original && !sameBytesAsDoubles(originalBytes, static_cast<const unsigned char*>(
                                                           original->data()),
                                        original->dataBytes()))
        fault("the array input 1 shared its data with was written");
    checkAgainst(call, t.predict(call.before));
}

}  // namespace

// The plug-in is loaded before fuzzing starts, so libFuzzer counts its
// branches from the first input on.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    plugin();
    target();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plugin();
    const size_t arrays = liveArrayCount(), blocks = liveBlockCount();
    {
        Bytes in(data, size);
        fuzzOneCall(in);
    }
    if (liveArrayCount() != arrays || liveBlockCount() != blocks)
        fault("arrays or blocks left behind: %zu arrays, %zu blocks before; %zu, %zu after",
              arrays, blocks, liveArrayCount(), liveBlockCount());
    return 0;
}
