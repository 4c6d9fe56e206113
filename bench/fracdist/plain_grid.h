// plain_grid.h: the yardstick for fracdist's speed: the species distribution over the pH grid
// written out plainly, as a textbook would (every determinant of Cramer's rule from a fresh
// copy of the Jacobian, every power of ten computed), on tables of its own.
#pragma once

namespace plain {

constexpr int max_components = 13;
constexpr int max_species = 169;

// A model without solids and the working storage of its solver; tables count from 1.
struct Grid {
  int nc = 0;  // components, the hydrogen ion last
  int ns = 0;  // species
  double log_beta[max_species + 1] = {};
  int stoich[max_species + 1][max_components + 1] = {};
  double total_conc[max_components + 1] = {};
  double free_conc[max_components + 1] = {};  // start values, then the solution
  double ph_initial = 0, ph_final = 0, ph_step = 0;

  double species_conc[max_species + 1] = {};
  double log_free[max_components + 1] = {};
  double residual[max_components + 1] = {};
  double jacobian[max_components + 1][max_components + 1] = {};
  double work[max_components + 1][max_components + 1] = {};
  double numerator[max_components + 1] = {};
  double last_nonzero_det = 0;
  double species_cutoff = 0;
  bool first_solve_done = false;
  int iterations = 0;
  double step_sum = 0, residual_sum = 0;
};

// Solves one pH from the free concentrations the grid holds.
void solve_point(Grid& g, double ph);

// Every point of the grid in turn; `each` is called after every point with its pH.
template <class Each>
[[gnu::noinline]] void run_grid(Grid& g, Each each) {
  double ph = g.ph_initial;
  for (;;) {
    const double next = ph + g.ph_step;
    const bool last = next > g.ph_final || !(next > ph);
    solve_point(g, ph);
    each(ph);
    if (last) break;
    ph = next;
  }
}

}  // namespace plain
