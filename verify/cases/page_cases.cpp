#include "case_table.h"

namespace velmora::cases {

std::vector<Case> pageCases() { return {}; }

}  // namespace velmora::cases
