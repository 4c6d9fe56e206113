// run.h: one whole curveconv run on the state main owns.
#pragma once

#include "state.h"

namespace cc {

// Converts FOR001.DAT of the current directory; returns the exit status of a normal end
// (a fatal end leaves through sup::fatal). `st` starts as a fresh State.
int run(State& st);

}  // namespace cc
