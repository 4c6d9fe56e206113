// run.h: one whole pclview run on the state main owns.
#pragma once

#include "state.h"

namespace pv {

// Runs pclview with its command line (argv[0] is the program); returns the exit status of a
// normal end (a fatal end leaves through sup::fatal). `st` starts as a fresh State.
int run(State& st, int argc, const char* const* argv);

}  // namespace pv
