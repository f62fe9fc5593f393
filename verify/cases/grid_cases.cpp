#include "case_table.h"

namespace velmora::cases {

std::vector<Case> gridCases() { return {}; }

}  // namespace velmora::cases
