// refine.h: the log beta refinement (REFINE): groups of covarying species moved together by line
// searches of compute passes, cycle after cycle, with the latest values kept in the scratch files.
#pragma once

#include "state.h"

namespace stab {

// Interactive (automatic_mode 0): asks cycles, items, print flag and step limit, then the items
// and the increment, refines, and names the species that stay below one part per million of
// component 1. Automatic (automatic_mode 1): repeats the previous items with the kept answers,
// asks nothing (except the increment after a step limit of -1) and prints no list.
// An item whose first species is not positive, or an increment of 0, ends it at once.
void refine_log_beta(State& st);

}  // namespace stab
