// point_solver.h: the mass balances of one titration point, solved by Newton's method on the
// logarithms of the free concentrations.
#pragma once

#include "state.h"

namespace stab {

struct PointOutcome {
  int iterations = 0;
  bool converged = false;
};

// Solves point j from the positive start values in point_conc, with species_cutoff set for the
// pass. Converged: ph_calc[j] and free_conc[j] take the solution. Not converged (iteration limit,
// a start value that is not positive, a step that cannot be computed): ph_calc[j] = 0 and, unless
// j is the first point of the working range, free_conc[j] takes its neighbour's values.
// Prints a record pair per iteration when diagnostics are on; otherwise nothing.
PointOutcome solve_point(State& st, int j);

// The same, for a caller that has prepared species_terms from the present stoich (the compute
// pass, once for all its points).
void prepare_species_terms(State& st);
PointOutcome solve_prepared_point(State& st, int j);

}  // namespace stab
