#include "import.h"

namespace eqfit {
int run_import(const std::vector<std::string>&) { return 2; }
}  // namespace eqfit
