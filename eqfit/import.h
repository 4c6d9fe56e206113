// import.h: `eqfit import`: a classic FOR004.DAT (acidfit or stabfit) from a data file that
// eqfit's readers take, refusing what they cannot read.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace eqfit {

// args: what follows `import` on the command line. Returns the exit status (0, 1 bad input,
// 2 usage); messages go to standard error.
int run_import(const std::vector<std::string>& args);

// The same with its own streams: help on `out`, messages on `err`.
int run_import(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace eqfit
