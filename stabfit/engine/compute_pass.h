// compute_pass.h: one pass over the working range: start values, the point solver at every
// point, the weighted pH fit (SIGMA PH FIT).
#pragma once

#include "state.h"

namespace stab {

// mode 1: weights recomputed, start values by continuation along the curve, table printed.
// mode -2: as -1 with weights recomputed; the caller's variable becomes -1.
// mode -1: each point from its stored solution, table printed. mode 0: as -1, silent.
// A stored free concentration that is not positive switches the rest of the pass (and the
// caller's variable) to mode 1. A point of the range whose weight is undefined refuses the
// pass: a message per such point, and the fit and results stay as they were. A weight that was
// never computed is 0 and is used as it stands.
void compute_pass(State& st, int& mode);

// The straight line through (u_a, y_a) and (u_b, y_b) at u, made positive; y_b when that gives
// 0, when the two volumes are equal, or when the line cannot be evaluated.
double extrapolate_guess(double y_a, double y_b, double u_a, double u_b, double u);

}  // namespace stab
