// dialog.h: program start, top of program and the parameter dialog.
#pragma once

#include "state.h"

namespace acid {

// Creates FOR001.DAT and sets what only program load sets.
void program_start(State& st);

// Resets the parameters, writes the banner and runs the parameter dialog (keyboard, or
// FOR003.DAT after a millimole answer of 0 or less).
void top_of_program(State& st);

// Closes the parameter file if it is open; input returns to the keyboard, the report to the
// terminal. Every computation pass starts here.
void finish_dialog(State& st);

// The banner's first two lines: the header of every report starts with them.
void write_banner_title(rec::Out& out);

}  // namespace acid
