#include "case_table.h"

namespace velmora::cases {

std::vector<Case> collocationCases() { return {}; }

}  // namespace velmora::cases
