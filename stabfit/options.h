// options.h: the options menu: points and working range, log beta values, amounts, titration
// constants, bell, speed factor, scratch files; leaving it re-derives the per-point tables.
#pragma once

#include "state.h"

namespace stab {

void options_menu(State& st);

}  // namespace stab
