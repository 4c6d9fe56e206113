// state.h: the one program state of STABFIT (capacities, titration data, model, derived tables,
// results, settings) and the working values the engine keeps between commands.
#pragma once

#include <cstdint>

#include "determinant.h"
#include "records.h"

#ifndef STABFIT_EARLY_BUILD
#define STABFIT_EARLY_BUILD 0
#endif

namespace stab {

// The earlier build differs only in its table sizes, its bell at start and a few texts.
constexpr bool early_build = STABFIT_EARLY_BUILD != 0;

constexpr int max_points = early_build ? 111 : 221;
constexpr int max_species = early_build ? 111 : 221;
constexpr int max_components = 7;  // the last one is always the proton
constexpr int title_len = 80;
constexpr int name_len = 8;
constexpr int max_selection = 40;      // species numbers in the SPECIES report's selection
constexpr int max_items = 20;          // refinement items per cycle
constexpr int max_sigma_history = 18;  // fits remembered by one item search
constexpr std::int16_t initial_bell = early_build ? 7 : 0;

// The nonzero coefficients of one species in component order: what the point solver walks
// instead of the whole row of `stoich`.
struct SpeciesTerms {
  int count = 0;
  int component[max_components] = {};
  double coefficient[max_components] = {};  // converted once from stoich
};

// Entries of the Jacobian's lists: per species, the pairs k <= l of its nonzero coefficients.
constexpr int max_pair_entries = max_species * max_components * (max_components + 1) / 2;
constexpr int max_pairs = max_components * (max_components + 1) / 2;

// Every table counts from 1 as the chemistry does; index 0 is never used.
struct State {
  // ---- units: where records go and come from ----
  rec::Out terminal = rec::terminal_out();
  rec::In keyboard = rec::keyboard_in();
  rec::Out report_file{};  // unit 1, FOR001.DAT, open for the whole run
  rec::Out error_log{};    // unit 7, ERROR.DAT, open for the whole run

  // ---- counts and working range ----
  std::int16_t bell = initial_bell;  // alert code at the head of prompts: 7 rings, 0 is silent
  int point_count = 0;
  int species_count = 0;
  int component_count = 0;
  int first_point = 0;  // working range: first_point, +point_step, ... not beyond last_point
  int last_point = 0;
  int point_step = 0;

  // ---- titration data and model ----
  char title[title_len] = {};
  char component_name[max_components + 1][name_len] = {};
  double total_mmol[max_components + 1] = {};  // millimoles in the vessel
  double initial_volume = 0;                   // mL before titration
  double base_normality = 0;                   // mol/L of the titrant
  double excess_acid_mmol = 0;
  double ph_correction = 0;  // added to every calculated pH
  double log_beta[max_species + 1] = {};
  std::int32_t stoich[max_species + 1][max_components + 1] = {};
  std::int32_t pair_tag[max_components + 1] = {};  // tags of the species line read last
  double volume[max_points + 1] = {};              // mL of base added
  double ph[max_points + 1] = {};                  // measured

  // ---- per point and component, [point][component] ----
  double total_conc[max_points + 1][max_components + 1] = {};  // mol/L
  double a_value[max_points + 1][max_components + 1] = {};
  double free_conc[max_points + 1][max_components + 1] = {};  // guesses, then solutions

  // ---- results of the last computation ----
  double sigma_ph_fit = 0;
  double ph_calc[max_points + 1] = {};  // 0: no converged value
  double point_conc[max_components + 1] = {};
  double species_conc[max_species + 1] = {};
  double log_beta_error[max_species + 1] = {};

  // ---- settings and flags ----
  double speed_multiplier = 1.0;  // raises the species cut-off (option 17)
  int speed_factor_shown = 0;
  int diagnostics_off = 0;  // 0: the solver prints every iteration and may take 999
  int automatic_mode = 0;   // 1 while an automatic procedure drives the refinement
  int species_scan_only = 0;
  int species_significant[max_species + 1] = {};
  char mmol_adjusted_mark[3] = {};  // "YES" once the millimoles were refined

  // ---- values shared by the engine's procedures ----
  double last_pass_sigma = 0;
  double refine_increment = 0;
  int refine_beta_index = 0;
  double refine_beta_start = 0;
  double beta_error_estimate = 0;
  double expected_ph_uncertainty = static_cast<double>(0.001f);
  double parab_parameter[4] = {};
  double parab_sigma[4] = {};
  double parab_minimum = 0;
  det::Matrix det_matrix{};  // work matrix of the determinant (order up to 7 here)

  // ---- compute pass ----
  double point_weight[max_points + 1] = {};
  // True where the last recomputation met equal pH at the neighbours. A weight that was never
  // computed (a point beyond the count at that time) is 0, not undefined: it counts nothing.
  bool weight_undefined[max_points + 1] = {};
  bool weights_stale = true;
  double species_cutoff = 0;  // mol/L; species below it are left out
  double log_species_cutoff = 0;
  int iteration_limit = 30;
  long passes_run = 0;  // compute passes of the run, for measuring the refinements

  // ---- point solver ----
  double last_nonzero_det = 0;  // bridges a singular Jacobian; kept for the whole run
  double log_free[max_components + 1] = {};
  double residual[max_components + 1] = {};
  det::Matrix jacobian{};
  double cramer_num[max_components + 1] = {};
  double neg_residual[max_components + 1] = {};
  SpeciesTerms species_terms[max_species + 1] = {};  // from stoich, at the start of every pass
  // For every pair k <= l of components: the species with both coefficients nonzero, in
  // species order, and the product of the two coefficients.
  int pair_count = 0;
  int pair_k[max_pairs] = {}, pair_l[max_pairs] = {};
  int pair_begin[max_pairs + 1] = {};
  int pair_species[max_pair_entries] = {};
  double pair_product[max_pair_entries] = {};
  double counted_conc[max_species + 1] = {};  // c_i, or 0 below the cut-off

  // ---- report writer (the selection list outlives a call; the rest is set on entry) ----
  int species_selection[max_selection + 1] = {};

  // ---- log beta refinement, kept between calls ----
  std::int32_t item_table[max_items + 1][max_species + 1] = {};
  int item_count = 0;
  int max_item_steps = 5;
  std::int32_t refine_cycles = 0;  // the four answers of the first question
  std::int32_t refine_items = 0;
  std::int32_t refine_print = 0;
  std::int32_t refine_step_limit = 0;

  // ---- error analysis and millimole refinement ----
  bool error_analysis_done = false;  // the first analysis of a run clears log_beta_error
  int mmol_iteration_limit = 5;
};

}  // namespace stab
