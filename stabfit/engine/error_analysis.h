// error_analysis.h: the error estimate of one log beta (option 31) and its record in ERROR.DAT.
#pragma once

#include "state.h"

namespace stab {

// Displaces the item the user names by one step of the refinement, measures the rise of
// SIGMA PH FIT, steps back with the opposite increment, and reports the change of log beta that
// would raise the fit by the expected pH uncertainty; the estimate goes to the terminal, to
// ERROR.DAT and to log_beta_error.
void error_analysis(State& st);

}  // namespace stab
