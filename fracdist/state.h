// state.h: the one program state of fracdist: the model, the dialog answers, the working
// storage of the solver and the file units. Tables count from 1; entry 0 is unused.
#pragma once

#include <cstdint>

#include "determinant.h"
#include "records.h"

namespace fd {

constexpr int max_components = 13;  // the last one is always the hydrogen ion
constexpr int max_entries = 169;    // dissolved species and solids together
constexpr int title_len = 80;
constexpr int name_len = 8;
constexpr int line_pairs = 14;  // coefficient pairs read from a species line

// The older build writes neither the percent file nor the concentration file.
#ifdef FRACDIST_OLD_BUILD
constexpr bool old_build = true;
#else
constexpr bool old_build = false;
#endif

// A file unit: named by the next command-line argument or at a prompt, and opened the
// first time it is used.
struct Unit {
  int number = 0;
  bool opened = false;
  char path[512] = {};
  rec::Out out{};
};

// The nonzero coefficients of one species in component order (the hydrogen ion, the last
// component, last): what the solver walks instead of the whole row of `stoich`.
struct SpeciesTerms {
  int count = 0;    // all nonzero coefficients
  int balance = 0;  // those of components 1..NC-1, the ones with a mass balance
  int component[max_components] = {};
  std::int32_t coefficient[max_components] = {};
};

constexpr int max_pairs = (max_components - 1) * max_components / 2;
constexpr int max_pair_entries = max_entries * max_pairs;

struct State {
  // Model and dialog answers.
  char title[title_len] = {};
  std::int32_t component_count = 0;  // NC, the hydrogen ion is component NC
  char component_name[max_components + 1][name_len] = {};
  double mmol[max_components + 1] = {};
  double log_free_guess[max_components + 1] = {};
  double volume_ml = 0;
  double total_conc[max_components + 1] = {};   // mol/L, lowered by precipitation
  double input_total[max_components + 1] = {};  // mol/L as read; denominators of percentages
  double free_conc[max_components + 1] = {};
  std::int32_t species_count = 0;  // NS
  std::int32_t solid_count = 0;    // NSP, entries NS+1..NS+NSP
  double log_beta[max_entries + 1] = {};
  std::int32_t pair_tag[max_entries + 1][max_components + 1] = {};
  std::int32_t stoich[max_entries + 1][max_components + 1] = {};
  double ph_initial = 0, ph_final = 0, ph_step = 0, ph = 0;
  std::int32_t report_unit = 0;  // 0 none, > 0 report file, < 0 species lines to the terminal
  std::int32_t omit_list[max_entries + 1] = {};
  bool listed[max_entries + 1] = {};  // entry j appears in the listings and the plot file
  std::int32_t denominator = 1;
  double min_percent = 0;
  std::int32_t listed_count = 0;
  double step_tolerance = 0, log_tolerance = 0, trace_switch = 0;

  // Working storage of the solver.
  double species_conc[max_entries + 1] = {};  // solids: amount in mol/L
  double log_free[max_components + 1] = {};
  double residual[max_components + 1] = {};
  det::Matrix jacobian{};
  det::Matrix work{};
  double numerator[max_components + 1] = {};  // Cramer numerators D_k
  double neg_residual[max_components + 1] = {};
  double last_nonzero_det = 0;
  bool first_solve_done = false;
  double species_cutoff = 0;
  SpeciesTerms species_terms[max_entries + 1] = {};  // of the species, from stoich
  // For every pair k <= l of components with a mass balance: the species with both
  // coefficients nonzero, in species order, and the product of the two coefficients.
  int pair_count = 0;
  int pair_k[max_pairs] = {}, pair_l[max_pairs] = {};
  int pair_begin[max_pairs + 1] = {};
  int pair_species[max_pair_entries] = {};
  double pair_product[max_pair_entries] = {};
  double counted_conc[max_entries + 1] = {};  // species_conc, or 0 below the cut-off
  // A species whose log concentration lies below this is surely below the cut-off: its
  // power of ten is needed only for the output, so only that of the last iteration is taken.
  double log_cutoff_margin = 0;
  double species_log[max_entries + 1] = {};
  int deferred[max_entries] = {};
  int deferred_count = 0;
  double percent_factor = 0;
  double bound_in_solid[max_entries + 1][max_components + 1] = {};
  double output_flag = 0;
  std::int32_t iterations = 0;
  double step_sum = 0, residual_sum = 0;
  bool last_point = false;  // this grid point is the last one

  // Terminal, keyboard and file units.
  rec::Out term{};
  rec::In keyboard{};
  int arg_count = 0;
  char** args = nullptr;
  int next_arg = 0;
  rec::In model{};
  char model_path[512] = {};
  Unit report, plot, percent, concentration;
};

}  // namespace fd
