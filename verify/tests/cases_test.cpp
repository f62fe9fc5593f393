// Every case of the tables (verify/cases/), run through the embedded host on
// the plug-in build it names: as the family's reference predicts, as the
// case states, and with nothing broken of the host's rules.
#include "case_table.h"
#include "plugin_calls.h"
#include "registered_plugins.h"
#include "run_case.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>

namespace {

using velmora::cases::allCases;
using velmora::cases::Case;
using velmora::cases::CaseRun;
using velmora::testing::plugin;

class Cases : public ::testing::TestWithParam<const Case*> {};

TEST_P(Cases, GiveWhatTheReferencePredictsAndTheCaseStates) {
    const Case& c = *GetParam();
    const CaseRun run = velmora::cases::runCase(c, plugin(c.file));
    const auto& r = run.judged.result;
    EXPECT_EQ(run.judged.difference, "") << "the reference disagrees";
    EXPECT_EQ(run.statedDifference, "") << "the case's stated outcome disagrees";
    EXPECT_TRUE(r.hostFaults.empty()) << r.hostFaults.front();
    // A refused call hands nothing back; the slots it filled were freed.
    if (r.failed) {
        for (size_t k = 0; k < r.outputs.size(); ++k) EXPECT_FALSE(r.output(k)) << k + 1;
        EXPECT_EQ(r.strayArraysFreed, run.judged.prediction.slotsFilled);
    } else {
        EXPECT_EQ(r.strayArraysFreed, 0u);
    }
}

std::vector<const Case*> everyCase() {
    std::vector<const Case*> all;
    for (const Case& c : allCases()) all.push_back(&c);
    return all;
}

std::string testName(const Case& c) {
    std::string name = c.file + "_" + c.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Table, Cases, ::testing::ValuesIn(everyCase()),
                         [](const auto& info) { return testName(*info.param); });

// A case names its plug-in build, and its name is one a seed file and a test
// can bear; each build has cases and, among them, the example of its help
// (which the demo runs).
TEST(CaseTables, CoverEveryBuildWithNamesOfTheirOwn) {
    std::set<std::string> files;
    for (const std::string& file : velmora::testing::registeredPluginFiles()) files.insert(file);
    std::map<std::string, std::set<std::string>> names;
    std::map<std::string, int> helpExamples;
    for (const Case& c : allCases()) {
        SCOPED_TRACE(c.file + ": " + c.name);
        EXPECT_TRUE(files.count(c.file)) << "no registered plug-in build";
        EXPECT_TRUE(names[c.file].insert(c.name).second) << "name used twice";
        for (char ch : c.name)
            EXPECT_TRUE(std::islower(static_cast<unsigned char>(ch)) ||
                        std::isdigit(static_cast<unsigned char>(ch)) || ch == '_');
        helpExamples[c.file] += c.helpExample;
    }
    for (const std::string& file : files) {
        EXPECT_FALSE(names[file].empty()) << file << " has no cases";
        EXPECT_EQ(helpExamples[file], 1) << file << ": the example of its help";
    }
}

}  // namespace
