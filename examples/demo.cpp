// Loads every built plug-in through the embedded host and runs it on the
// example of its help (the case tables, verify/cases/), printing the inputs
// and what the call returned.
#include "case_table.h"
#include "embedded_host.h"
#include "plugin_list.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace velmora::embedded;

namespace {

// Prints at most 40 elements, in the order the value lists them; " ..." marks a longer array, so
// 41 elements show 40 and the dots.
void print(const char* label, const Value& v) {
    std::printf("  %s (", label);
    const Dims dims = v.dims();
    // The separator comes before each size but the first: sizes 2 and 3 print as 2x3.
    for (size_t i = 0; i < dims.size(); ++i) std::printf(i ? "x%zu" : "%zu", dims[i]);
    std::printf(" %s):", v.classId() == mxUINT32_CLASS ? "uint32" : "double");
    const size_t shown = v.elements() < 40 ? v.elements() : 40;
    if (v.classId() == mxUINT32_CLASS) {
        const std::vector<uint32_t> x = v.uint32Values();
        for (size_t i = 0; i < shown; ++i) std::printf(" %u", x[i]);
    } else {
        const std::vector<double> x = v.values();
        // 17 significant digits tell any two different doubles apart, so 0.1 prints as
        // 0.10000000000000001.
        for (size_t i = 0; i < shown; ++i) std::printf(" %.17g", x[i]);
    }
    std::printf("%s\n", shown < v.elements() ? " ..." : "");
}

// Raised by each host fault, exception and missing example, so one run can add several; main turns
// it into the exit status.
int failures = 0;

// Runs `name` on `inputs` asking for `nlhs` outputs and prints everything.
void run(const std::string& file, int nlhs, const std::vector<Value>& inputs) {
    std::printf("%s\n", file.c_str());
    std::vector<const Value*> args;
    for (size_t i = 0; i < inputs.size(); ++i) {
        // Pointers into `inputs`, not copies: the vector must stay alive and unresized until the
        // call is over.
        args.push_back(&inputs[i]);
        print(("input " + std::to_string(i + 1)).c_str(), inputs[i]);
    }
    // Loading and calling share one try, so a plug-in that throws is counted and the next still
    // runs.
    try {
        Plugin p(pluginPath(file));
        CallResult r = p.call(nlhs, args);
        if (!r.printed.empty()) std::printf("  printed: \"%s\"\n", r.printed.c_str());
        for (const std::string& fault : r.hostFaults) {
            std::printf("  HOST FAULT: %s\n", fault.c_str());
            ++failures;
        }
        // An error the plug-in raises is a result to show and leaves `failures` alone.
        if (r.failed) {
            std::printf("  error %s: %s\n", r.identifier.empty() ? "(no identifier)" :
                                                r.identifier.c_str(), r.message.c_str());
        }
        for (size_t i = 0; i < r.outputs.size(); ++i)
            if (r.outputs[i]) print(("output " + std::to_string(i + 1)).c_str(), r.outputs[i]);
        // The call worked on these same objects, so printing inputs[0] again shows its data after
        // the call.
        if (!inputs.empty() && !r.inputChanged.empty() && r.inputChanged[0])
            print("input 1 now", inputs[0]);
    } catch (const std::exception& e) {
        std::printf("  cannot run: %s\n", e.what());
        ++failures;
    }
    std::printf("\n");
}

}  // namespace

int main() {
    // Every registered plug-in build (the build's plug-in list), on the
    // example of its help, from the case tables (verify/cases/).
    std::vector<velmora::registry::ListedPlugin> registered;
    try {
        // If this throws, `registered` stays empty, the loop below runs nothing and the exit
        // status is 1.
        registered = velmora::registry::registeredPlugins();
    } catch (const std::exception& e) {
        std::printf("cannot read the plug-in list: %s\n", e.what());
        ++failures;
    }
    for (const auto& listed : registered) {
        const std::string file = listed.file();
        const velmora::cases::Case* example = nullptr;
        // No break here: with several help examples, the last one is run.
        for (const velmora::cases::Case* c : velmora::cases::casesOf(file))
            if (c->helpExample) example = c;
        if (!example) {
            std::printf("%s: no help example among its cases to run\n\n", file.c_str());
            ++failures;
            continue;
        }
        run(file, example->nlhs, example->make());
    }
    if (failures) std::printf("%d plug-in(s) could not be run cleanly\n", failures);
    // The count itself is not returned, since systems that keep only 8 bits of the status would
    // turn 256 into 0, a success.
    return failures ? 1 : 0;
}
