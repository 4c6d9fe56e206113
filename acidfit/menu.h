// menu.h: the output choice and the options menu.
#pragma once

#include "state.h"

namespace acid {

// After a report: 1 writes it again into FOR001.DAT, 5 on the terminal, 0 goes to the menu.
Stage output_choice(State& st);

// Shows the options menu until a code leads elsewhere.
Stage options_menu(State& st);

}  // namespace acid
