// run.h: a whole STABFIT run: start-up (files, banner, data file, options, first computation)
// and the main menu, until the stop or a fatal end.
#pragma once

#include "state.h"

namespace stab {

[[noreturn]] void run(State& st);

}  // namespace stab
