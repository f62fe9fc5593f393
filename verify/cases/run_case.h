// A case of the tables run through the embedded host: judged against its
// family's reference and held to what it states.
#ifndef VELMORA_CASES_RUN_CASE_H
#define VELMORA_CASES_RUN_CASE_H

#include "case_table.h"

#include <string>

namespace velmora::cases {

struct CaseRun {
    CaseInputs inputs;
    // The call, the reference's prediction and what differs from it.
    reference::Judged judged;
    // What differs from the case's stated outcome (empty: as stated, or
    // nothing stated), and a caller's array sharing input 1 written.
    std::string statedDifference;
};

// Runs `c` through `plugin`, the build its file names.
CaseRun runCase(const Case& c, const embedded::Plugin& plugin);

// What differs between `out` and `expected`: class, complexity,
// dimensions, data (doubles as sameDouble compares, other classes byte
// for byte).
std::string arrayDifference(const Value& out, const Value& expected);

}  // namespace velmora::cases

#endif
