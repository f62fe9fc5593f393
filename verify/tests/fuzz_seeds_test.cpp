// The fuzzers' seeds are the case tables' calls, encoded by the harness's
// encoder (verify/fuzz/fuzz_inputs.h): every case the grammar can say must
// read back as the same call, array for array, and every registered build
// must have such a case to start its fuzzer from.
#include "case_table.h"
#include "catalogue.h"
#include "call_shape.h"
#include "fuzz_inputs.h"
#include "registered_plugins.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace velmora;
using cases::ArrayForm;
using fuzz::Role;

std::vector<Role> rolesOf(const std::string& file) {
    return fuzz::callShapeOf(reference::pluginReference(file)).roles;
}

std::string formDifference(const ArrayForm& got, const ArrayForm& want) {
    if (got.storage != want.storage) return "storage";
    if (got.classId != want.classId) return "class";
    if (got.complex != want.complex) return "complexity";
    if (got.dims != want.dims) return "dimensions";
    if (got.bytes != want.bytes) return "data";
    if (got.fields != want.fields) return "fields";
    return "";
}

TEST(FuzzSeeds, EveryCaseTheGrammarCanSayReadsBackAsTheSameCall) {
    std::map<std::string, int> encoded;
    for (const cases::Case& c : cases::allCases()) {
        SCOPED_TRACE(c.file + ": " + c.name);
        const cases::CaseInputs in = cases::inputsOf(c);
        std::vector<ArrayForm> forms;
        for (const embedded::Value& v : in.held) forms.push_back(cases::formOf(v));
        const std::vector<Role> roles = rolesOf(c.file);
        for (const std::optional<size_t> failAfter : {std::optional<size_t>{}, std::optional<size_t>{2}}) {
            const auto bytes =
                fuzz::encodeCall(c.nlhs, forms, roles, c.sharesInputOne, c.sameArray, failAfter);
            if (!bytes) continue;
            ++encoded[c.file];
            fuzz::Bytes reader(bytes->data(), bytes->size());
            // Counts other than the plug-in's own, so that the bytes must say them.
            const fuzz::ReadCall read =
                fuzz::readCall(reader, {static_cast<int>(forms.size()) + 1, c.nlhs + 1, roles});
            EXPECT_EQ(read.nlhs, c.nlhs);
            ASSERT_EQ(read.held.size(), forms.size());
            for (size_t k = 0; k < forms.size(); ++k)
                EXPECT_EQ(formDifference(cases::formOf(*read.held[k]), forms[k]), "")
                    << "input " << k + 1;
            EXPECT_EQ(read.original != nullptr, c.sharesInputOne && !forms.empty());
            if (c.sameArray) {
                EXPECT_EQ(read.inputs[c.sameArray->second], read.inputs[c.sameArray->first]);
            }
            EXPECT_EQ(read.failAfter, failAfter);
        }
    }
    for (const std::string& file : velmora::testing::registeredPluginFiles())
        EXPECT_GT(encoded[file], 0) << file << " has no case the harness can read";
}

}  // namespace
