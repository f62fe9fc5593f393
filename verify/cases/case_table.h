// The calls each plug-in family is tested on, written once: a table per
// family of inputs and either the outputs the call gives or the refusal it
// ends with, the examples of the help among them.
//
// Everything that tests a plug-in on set calls reads these tables:
//   - the GoogleTest suites run each case through the embedded host, judge it
//     against the family's reference, and hold it to what the case states
//     (cases_test.cpp for every case, the family suites for what only their
//     family promises);
//   - the Octave suite runs every case Octave can express, from the table
//     the build writes out of these (write_octave_cases.cpp);
//   - the fuzzers start from them: their seeds are these cases, encoded by
//     the harness's own encoder (verify/fuzz/fuzz_inputs.h).
// A reference computes; a case states. A case with no stated outcome is
// judged by the reference alone.
#ifndef VELMORA_CASES_CASE_TABLE_H
#define VELMORA_CASES_CASE_TABLE_H

#include "embedded_host.h"
#include "prediction.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmora::cases {

using embedded::Dims;
using embedded::Value;
using reference::Raised;

// What a call is stated to give, worked out by hand.
struct Stated {
    // On success, every output slot by class, dimensions and data, bit for
    // bit (0 and -0 differ, any NaN matches any NaN).
    std::vector<Value> outputs;
    // Or the refusal, identifier and filled-in text.
    std::optional<Raised> refusal;
    // Input 1's values after the call where the plug-in writes it in place
    // (the embedded host hands it its own data, as MATLAB does).
    std::optional<std::vector<double>> inputOneAfter;
};

struct Case {
    // Unique among its plug-in's cases, lower case with underscores: names
    // the test and the fuzz seed.
    std::string name;
    // The plug-in build, below the plug-in directory ("scatterSum",
    // "win32/nearestNodeLookup").
    std::string file;
    int nlhs = 1;
    // The inputs, made afresh for every run.
    std::function<std::vector<Value>()> make;
    std::optional<Stated> stated;
    // Input 1 shares its data with another array (a caller's variable).
    bool sharesInputOne = false;
    // The same array passed as both inputs (0-based), first and second.
    std::optional<std::pair<int, int>> sameArray;
    // The example of the plug-in's help text.
    bool helpExample = false;
};

// The plug-in's name: its file without the folder.
std::string pluginNameOf(const std::string& file);

// A case of plug-in build `file` called for `nlhs` outputs on the inputs
// `make` gives, with the outcome `stated` where it was worked out by hand.
Case caseOf(std::string name, std::string file, int nlhs,
            std::function<std::vector<Value>()> make, std::optional<Stated> stated);

// A sparse double rows x columns whose stored values are `values`.
Value sparseHolding(mwSize rows, mwSize columns, const std::vector<double>& values);

// Cases of the stated outcome, in a table's own words.
Stated gives(std::vector<Value> outputs);
Stated givesInPlace(std::vector<Value> outputs, std::vector<double> inputOneAfter);
Stated refuses(Raised refusal);
Stated refusesLeaving(Raised refusal, std::vector<double> inputOneAfter);

// One table per family, in the order the family's plug-ins were added.
std::vector<Case> scatterCases();
std::vector<Case> pageCases();
std::vector<Case> collocationCases();
std::vector<Case> gridCases();

// Every family's cases, and those of one plug-in build.
const std::vector<Case>& allCases();
std::vector<const Case*> casesOf(const std::string& file);

// A case's inputs as a call passes them: made afresh, input 1 a shared-data
// copy where the case says so (`partner` holds the other array), the same
// array twice where it says so.
struct CaseInputs {
    std::vector<Value> held;
    Value partner;
    std::vector<const Value*> pointers;
};
CaseInputs inputsOf(const Case& c);

}  // namespace velmora::cases

#endif
