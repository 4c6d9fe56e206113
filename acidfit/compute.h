// compute.h: the computation pass: derived tables, intervals of the a-value, initial
// estimates, the iteration loop with the Newton solve per point, the refinement step and
// the results.
#pragma once

#include "state.h"

namespace acid {

// Steps before the header: finish the dialog, constants of the pass, the data (when they
// must be read again), the per-point tables, interval counts and first estimates.
void start_pass(State& st);

// The header step: the report header (unless a millimole trial runs) and the carbonate
// constants. The output choice re-enters here.
void header_step(State& st);

// The iteration loop from its first step until the results are computed.
void run_iterations(State& st);

// ---- pieces of the pass, exposed for tests ----

// A point whose a-value lies within the discarded ends of its unit interval.
bool excluded(const State& st, int i);

// Newton's method for the free [H+] of point i from the present constants; leaves it in
// h_calc(i).
void solve_point(State& st, int i);

// Counts the points of each a-value interval over all points read.
void count_intervals(State& st);

// The first constants: the pH at the middle point of each interval.
void initial_estimates(State& st);

}  // namespace acid
