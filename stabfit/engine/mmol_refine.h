// mmol_refine.h: the refinement of the millimoles of chosen components together with the log
// beta values (option 30).
#pragma once

#include "state.h"

namespace stab {

// Asks the components, the increment and the iteration limit, then iterates: a three-point
// parabola search on the millimoles of each chosen component, an automatic log beta
// refinement, and an over-relaxation of both while it lowers the fit. Marks the millimoles as
// adjusted. True when the user asked for the program to stop afterwards.
bool refine_millimoles(State& st);

}  // namespace stab
