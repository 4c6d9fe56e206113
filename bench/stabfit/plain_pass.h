// plain_pass.h: the yardstick for STABFIT's speed: a silent compute pass (each point from its
// stored solution) written out plainly, as a textbook would (every determinant of Cramer's
// rule from a fresh copy of the Jacobian, the full Jacobian), on tables of its own.
#pragma once

#include <cstdint>

namespace plain {

constexpr int max_points = 221;
constexpr int max_species = 221;
constexpr int max_components = 7;

// The titration, the model and the solver's working storage; tables count from 1.
struct Pass {
  int n = 0;   // components, the proton last
  int ns = 0;  // species
  int first_point = 0, last_point = 0, point_step = 1, point_count = 0;
  double log_beta[max_species + 1] = {};
  std::int32_t stoich[max_species + 1][max_components + 1] = {};
  double total_conc[max_points + 1][max_components + 1] = {};
  double free_conc[max_points + 1][max_components + 1] = {};
  double ph[max_points + 1] = {};
  double point_weight[max_points + 1] = {};
  double ph_correction = 0;
  double speed_multiplier = 1;

  double ph_calc[max_points + 1] = {};
  double sigma_ph_fit = 0;
  double species_cutoff = 0, log_species_cutoff = 0;
  double point_conc[max_components + 1] = {};
  double species_conc[max_species + 1] = {};
  double log_free[max_components + 1] = {};
  double residual[max_components + 1] = {};
  double jacobian[max_components + 1][max_components + 1] = {};
  double work[max_components + 1][max_components + 1] = {};
  double numerator[max_components + 1] = {};
  double last_nonzero_det = 0;
};

// One pass over the working range from the stored solutions, printing nothing.
void compute_pass(Pass& p);

}  // namespace plain
