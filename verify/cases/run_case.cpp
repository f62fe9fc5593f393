/*
 * Runs one table case through the embedded host and reaches two verdicts: how the outcome differs
 * from the family's reference prediction, and how it differs from what the case itself states.
 * Both concern the same input arrays, which a plug-in may write in place, so whatever describes
 * the state before the call is taken first. An empty string stands for no difference.
 */
#include "run_case.h"

#include "catalogue.h"
#include "double_compare.h"

#include <cstring>

namespace velmora::cases {

using reference::detail::said;

namespace {

// An array without data yields no bytes, so null data and zero-length data compare equal.
std::vector<unsigned char> bytesOf(const Value& v) {
    const auto* p = static_cast<const unsigned char*>(v.data());
    return p ? std::vector<unsigned char>(p, p + v.dataBytes()) : std::vector<unsigned char>{};
}

std::string statedDifference(const Stated& s, const embedded::CallResult& r,
                             const CaseInputs& in) {
    if (s.refusal) {
        if (!r.failed) return "the call succeeded; it is stated to be refused";
        if (r.identifier != s.refusal->identifier || r.message != s.refusal->message)
            return said("raised %s \"%s\"; stated %s \"%s\"", r.identifier.c_str(),
                        r.message.c_str(), s.refusal->identifier.c_str(),
                        s.refusal->message.c_str());
    } else {
        if (!r.ok()) return said("raised %s \"%s\"", r.identifier.c_str(), r.message.c_str());
        // Extra output slots are accepted; with too few, the loop below would ask for outputs that
        // are not there.
        if (r.outputs.size() < s.outputs.size())
            return said("%zu output slots for %zu stated outputs", r.outputs.size(),
                        s.outputs.size());
        for (size_t k = 0; k < s.outputs.size(); ++k) {
            const std::string d = arrayDifference(r.output(k), s.outputs[k]);
            if (!d.empty()) return said("output %zu: %s", k + 1, d.c_str());
        }
    }
    // Applies to refusals as well as successes, since an in-place call that fails at pair 2 has
    // already applied pair 1. A case stating these values needs at least one input.
    if (s.inputOneAfter &&
        !testing::sameDoubles(in.held.at(0).values(), *s.inputOneAfter))
        return "input 1 does not hold the stated values after the call";
    return "";
}

}  // namespace

std::string arrayDifference(const Value& out, const Value& expected) {
    if (!out) return "no array";
    if (out.classId() != expected.classId())
        return said("class %d, stated %d", static_cast<int>(out.classId()),
                    static_cast<int>(expected.classId()));
    if (mxIsComplex(out.get()) != mxIsComplex(expected.get())) return "complexity differs";
    if (out.dims() != expected.dims()) return "dimensions differ";
    const std::vector<unsigned char> want = bytesOf(expected);
    const std::vector<unsigned char> got = bytesOf(out);
    // The lengths are compared first because sameBytesAsDoubles is handed only one of them.
    const bool same = expected.classId() == mxDOUBLE_CLASS
                          ? got.size() == want.size() &&
                                testing::sameBytesAsDoubles(want, got.data(), got.size())
                          : got == want;
    return same ? "" : "data differs";
}

CaseRun runCase(const Case& c, const embedded::Plugin& plugin) {
    CaseRun run;
    run.inputs = inputsOf(c);
    // A copy of the bytes, so that a write through shared data cannot change both sides of the
    // later comparison.
    const std::vector<unsigned char> partnerBefore =
        run.inputs.partner ? bytesOf(run.inputs.partner) : std::vector<unsigned char>{};
    const reference::Inputs before = reference::inputsOf(c.nlhs, run.inputs.pointers);
    run.judged.prediction = reference::pluginReference(c.file).predict(before);
    run.judged.result = plugin.call(c.nlhs, run.inputs.pointers);
    run.judged.difference =
        reference::compare(before, run.inputs.pointers, run.judged.result, run.judged.prediction);
    if (c.stated) run.statedDifference = statedDifference(*c.stated, run.judged.result, run.inputs);
    // An earlier difference is kept and the sharing array is then not examined.
    if (run.statedDifference.empty() && run.inputs.partner &&
        bytesOf(run.inputs.partner) != partnerBefore)
        run.statedDifference = "the array sharing input 1 was written";
    return run;
}

}  // namespace velmora::cases
