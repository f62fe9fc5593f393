// A case of the tables (verify/cases/) as a seed: the call encoded as the
// harness reads one (fuzz_inputs.h), or none where the harness's grammar
// cannot hold it. The seed writer writes them; the build checks, when it
// writes the cases, that every plug-in build has one.
#ifndef VELMORA_FUZZ_CASE_SEED_H
#define VELMORA_FUZZ_CASE_SEED_H

#include "call_shape.h"
#include "case_table.h"
#include "catalogue.h"
#include "fuzz_inputs.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace velmora::fuzz {

// `failAfter`: the host fails every allocation after that many.
inline std::optional<std::vector<uint8_t>> seedOf(const cases::Case& c,
                                                  std::optional<size_t> failAfter = {}) {
    const std::vector<Role> roles = callShapeOf(reference::pluginReference(c.file)).roles;
    const cases::CaseInputs in = cases::inputsOf(c);
    std::vector<cases::ArrayForm> forms;
    for (const embedded::Value& v : in.held) forms.push_back(cases::formOf(v));
    return encodeCall(c.nlhs, forms, roles, c.sharesInputOne, c.sameArray, failAfter);
}

}  // namespace velmora::fuzz

#endif
