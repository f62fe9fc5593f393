// Loads every built plug-in through the embedded host and runs it on a worked
// example, printing the inputs and what the call returned. A plug-in the build
// registered that no example here runs is shown on the examples its reference
// works out by hand (verify/reference/, its entry's `worked`).
#include "catalogue.h"
#include "embedded_host.h"
#include "plugin_list.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

using namespace velmora::embedded;

namespace {

void print(const char* label, const Value& v) {
    std::printf("  %s (", label);
    const Dims dims = v.dims();
    for (size_t i = 0; i < dims.size(); ++i) std::printf(i ? "x%zu" : "%zu", dims[i]);
    std::printf(" %s):", v.classId() == mxUINT32_CLASS ? "uint32" : "double");
    const size_t shown = v.elements() < 40 ? v.elements() : 40;
    if (v.classId() == mxUINT32_CLASS) {
        const std::vector<uint32_t> x = v.uint32Values();
        for (size_t i = 0; i < shown; ++i) std::printf(" %u", x[i]);
    } else {
        const std::vector<double> x = v.values();
        for (size_t i = 0; i < shown; ++i) std::printf(" %.17g", x[i]);
    }
    std::printf("%s\n", shown < v.elements() ? " ..." : "");
}

int failures = 0;
std::set<std::string> shown;  // the plug-in files run so far

// Runs `name` on `inputs` asking for `nlhs` outputs and prints everything.
void run(const std::string& name, int nlhs, const std::vector<Value>& inputs,
         const std::string& plugin = "") {
    const std::string file = plugin.empty() ? name : plugin;
    shown.insert(file);
    std::printf("%s\n", file.c_str());
    std::vector<const Value*> args;
    for (size_t i = 0; i < inputs.size(); ++i) {
        args.push_back(&inputs[i]);
        print(("input " + std::to_string(i + 1)).c_str(), inputs[i]);
    }
    try {
        Plugin p(pluginPath(file));
        CallResult r = p.call(nlhs, args);
        if (!r.printed.empty()) std::printf("  printed: \"%s\"\n", r.printed.c_str());
        for (const std::string& fault : r.hostFaults) {
            std::printf("  HOST FAULT: %s\n", fault.c_str());
            ++failures;
        }
        if (r.failed) {
            std::printf("  error %s: %s\n", r.identifier.empty() ? "(no identifier)" :
                                                r.identifier.c_str(), r.message.c_str());
        }
        for (size_t i = 0; i < r.outputs.size(); ++i)
            if (r.outputs[i]) print(("output " + std::to_string(i + 1)).c_str(), r.outputs[i]);
        if (!inputs.empty() && !r.inputChanged.empty() && r.inputChanged[0])
            print("input 1 now", inputs[0]);
    } catch (const std::exception& e) {
        std::printf("  cannot run: %s\n", e.what());
        ++failures;
    }
    std::printf("\n");
}

Value list(const std::vector<uint32_t>& v) { return Value::uint32Row(v); }

}  // namespace

int main() {
    // Index-list updates.
    run("scatterSum", 1, {Value::row({0, 0}), list({2, 2, 1}), Value::row({1.5, 2.5, 4}),
                          list({1, 2, 3})});
    run("scatterIncrement", 1, {Value::row({9007199254740992.0}), list({1, 1, 1})});
    run("scatterDecrement", 1, {Value::row({5}), list({1, 1})});
    run("scatterSumScaled", 1, {Value::row({1, 1}), list({1, 2, 1}), Value::row({10, 20}),
                                list({2, 1, 1}), Value::row({0.5, 2, 1})});
    run("scatterDeductProduct", 1, {Value::row({10}), list({1, 1}), Value::row({2, 3}),
                                    list({1, 2}), Value::row({0.5, 4}), list({2, 1})});
    run("scatterDeductProduct", 1, {Value::row({0, 0, 0}), list({4}), Value::row({1, 1, 1, 1}),
                                    list({1}), Value::row({1, 1, 1, 1, 1}), list({1})});
    run("scatterDeductScaledProduct", 1,
        {Value::row({0}), list({1}), Value::row({10}), list({1}), Value::row({0.1}),
         Value::row({1e308}), list({1})});

    // Symmetric page products.
    run("pagePremultiply", 1, {Value::doubles({2, 2}, {1, 2, 9, 4}), Value::row({1, 1})});
    run("pageCongruence", 1, {Value::column({2, 3}), Value::scalar(5)});
    run("pageCongruence", 1, {Value::column({2, 3}), Value::row({1, 2})});
    run("pageCongruence", 1, {Value::doubles({2, 2}, {1, 2, 7, 4}), Value::column({1, 1})});

    // Trapezoidal defects: 2 states, 3 time steps.
    run("collocationResidual", 2,
        {Value::doubles({2, 3}, {0, 1, 1, 1, 3, 0}), Value::doubles({2, 3}, {1, 0, 2, -1, 2, 0.5}),
         Value::row({0.5, 0.25})});

    // Nearest-node lookup, default build and the three builds side by side.
    run("nearestNodeLookup", 2, {Value::row({0, 1, 2, 3}), Value::row({0.4, 0.5, 2.9})});
    for (const char* build : {"win64", "win32", "macos"})
        run("nearestNodeLookup", 2, {Value::row({0, 1, 2, 3}), Value::row({2.9, 0.4})},
            std::string(build) + "/nearestNodeLookup");

    // Every other registered plug-in (the build's plug-in list), on its
    // reference's worked examples.
    std::vector<velmora::registry::ListedPlugin> registered;
    try {
        registered = velmora::registry::registeredPlugins();
    } catch (const std::exception& e) {
        std::printf("cannot read the plug-in list: %s\n", e.what());
        ++failures;
    }
    for (const auto& listed : registered) {
        const std::string file = listed.file();
        if (shown.count(file)) continue;
        const auto& reference = velmora::reference::pluginReference(file);
        if (reference.worked.empty()) {
            std::printf("%s: no worked example to run\n", file.c_str());
            ++failures;
        }
        for (const auto& example : reference.worked) {
            std::printf("(%s) ", example.what.c_str());
            run(file, example.nlhs, example.make(), file);
        }
    }
    if (failures) std::printf("%d plug-in(s) could not be run cleanly\n", failures);
    return failures ? 1 : 0;
}
