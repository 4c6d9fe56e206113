// dialog.h: the settings dialog of fracdraw: resolution, density, plot file name, label
// letters with their ordering rules and the order dialog, labels on curves, copies.
#pragma once

#include "state.h"

namespace fd {

void ask_settings(State& st);

// The order of the label letters that the letter text implies (before the order dialog).
void order_from_letters(State& st);

}  // namespace fd
