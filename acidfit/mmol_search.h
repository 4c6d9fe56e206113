// mmol_search.h: refinement of the ligand millimoles by a one-dimensional search on the
// final misfit of whole passes.
#pragma once

#include "state.h"

namespace acid {

// Asks for the increment and takes the first step; a pass follows.
Stage start_mmol_search(State& st);

// After each trial pass: the next step (a pass), the finish (a pass with code 30), or the
// options menu when no minimum is bracketed within max_trials trials.
Stage next_mmol_step(State& st);

// The vertex of the parabola through misfits at -2, -1 and 0 steps, in steps from the last.
double vertex_offset(double s1, double s2, double s3);

}  // namespace acid
