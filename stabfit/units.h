// units.h: the output files that stay open for the whole run (FOR001.DAT, ERROR.DAT) and the
// normal end of the program.
#pragma once

#include "state.h"

namespace stab {

// Opens FOR001.DAT (reports) and ERROR.DAT (error log), replacing what they held.
void open_units(State& st);

// "Stop - Program terminated.", every file closed, exit status 0.
[[noreturn]] void stop_program(State& st);

}  // namespace stab
