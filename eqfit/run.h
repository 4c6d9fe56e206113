// run.h: one run of eqfit from its command line: read the job, fit it, write the results,
// summarise. main() only hands over the arguments and the streams.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace eqfit {

// Exit statuses.
constexpr int fitted = 0;
constexpr int bad_input = 1;
constexpr int usage = 2;
constexpr int not_converged = 3;

// args: the command line without the program's name. The summary goes to `out`, messages to
// `err`; with `progress`, a fit running longer than a second shows its iterations on `err`.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool progress);

}  // namespace eqfit
