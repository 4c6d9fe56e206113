// run.h: one whole fracdraw run on the state main owns.
#pragma once

#include "state.h"

namespace fd {

// Asks the questions, reads the plot file and sends the page; returns the exit status of a
// normal end (a fatal end leaves through sup::fatal). `st` starts as a fresh State.
int run(State& st);

}  // namespace fd
