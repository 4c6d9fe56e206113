// state.h: the one program state of acidfit (parameters, titration data, computed tables,
// millimole search) and its capacities. Tables count from 1; entry 0 is unused.
#pragma once

#include <cstdint>

#include "records.h"

namespace acid {

constexpr int max_points = 191;           // titration points in FOR004.DAT
constexpr int max_steps = 191;            // protonation steps n + m
constexpr int max_iterations = 191;       // per-iteration tables (sigma_h, sd_log)
constexpr int max_iteration_limit = 190;  // the limit leaves room for the reported extra slot
constexpr int max_trials = 20;            // millimole trials per stretch of the search

// The alert code written by some prompts: the bell, as a 32-bit item (bell and three NULs).
constexpr std::int32_t bell = 7;

// Decimal constants are held as the single-precision values of their decimals, widened to
// double where they meet double arithmetic; that is how the program has always computed.
constexpr double single(float f) { return static_cast<double>(f); }

constexpr double default_discard = single(0.1f);
constexpr float default_normality = 0.1f;
constexpr double default_volume = single(50.0f);
constexpr double default_pkw = single(13.8f);
constexpr double fallback_pkw = single(13.78f);
constexpr float default_co2_log_k1 = 10.0f;
constexpr float default_co2_log_k2 = 6.16f;
constexpr double default_convergence = single(0.00001f);

// Where the computation and the manual change go next; see main.cpp for the run loop.
enum class Stage : std::uint8_t {
  top,            // banner and parameter dialog
  pass,           // a computation pass from its start
  header,         // the pass from its header (output choice 1 or 5)
  iterate,        // the iteration loop (after a manual change of constants)
  output_choice,  // terminal, disk or options
  menu,           // the options menu
  search_start,   // millimole refinement asked for (code 15)
  search_next,    // a millimole trial has been computed
  stop,           // code 13
};

struct State {
  // ---- parameters (dialog and options menu) ----
  float ligand_mmol = 0;                      // millimoles of ligand titrated
  float base_normality = 0;                   // mol/L of the titrant base
  double initial_volume = 0;                  // mL before any base
  std::int32_t proton_count = 0;              // n: dissociable protons of the neutral ligand HnL
  std::int32_t extra_protonations = 0;        // m: protonations beyond the neutral ligand
  double discard_fraction = default_discard;  // of each unit a-value interval, at both ends
  float excess_acid_mmol = 0;                 // strong acid added, mmol
  double ph_correction = 0;                   // added to every pH read
  double pkw = default_pkw;
  double co2_percent = 0;  // per cent of the base present as carbonate
  float co2_log_k1 = default_co2_log_k1;
  float co2_log_k2 = default_co2_log_k2;
  double convergence = default_convergence;  // relative change of sigma that ends the fit
  std::int32_t iteration_limit = 99;

  // ---- program control ----
  std::int32_t command_code = 0;  // last options-menu code; 10 after a new value
  std::int32_t pass_count = 0;    // passes since top of program
  std::int32_t iteration = 0;     // within the current pass
  rec::Out terminal{};
  rec::Out report_file{};  // FOR001.DAT, open for the whole run
  bool report_to_file = false;
  rec::In keyboard{};
  rec::In parameter_file{};  // FOR003.DAT while the dialog reads from it
  bool input_from_file = false;

  // ---- titration data (FOR004.DAT) ----
  char title[80] = {};
  std::int32_t point_count = 0;
  std::int32_t first_point = 0;  // 0: no working range set yet
  std::int32_t last_point = 0;
  std::int32_t point_step = 0;
  std::int32_t range_count = 0;
  double volume[max_points + 1] = {};  // mL of base added
  double ph[max_points + 1] = {};      // measured pH plus the correction

  // ---- the computation, per point ----
  double h_measured[max_points + 1] = {};
  double h_calc[max_points + 1] = {};
  double total_volume[max_points + 1] = {};
  double base_conc[max_points + 1] = {};  // hydroxide part of the base, mol/L
  double ligand_conc[max_points + 1] = {};
  double carbonate_conc[max_points + 1] = {};
  double proton_total[max_points + 1] = {};  // n times the ligand concentration
  double a_value[max_points + 1] = {};
  double ph_calc[max_points + 1] = {};
  double ph_diff[max_points + 1] = {};

  // ---- per protonation step and per a-value interval ----
  std::int32_t step_count = 0;  // n + m
  float log_k[max_steps + 1] = {};
  float k_step[max_steps + 1] = {};
  double log_k_error[max_steps + 1] = {};
  std::int32_t interval_points[max_steps + 1] = {};
  double start_log_k[max_steps + 1] = {};
  double ratio_product[max_steps + 1] = {};
  double log_dev_sum[max_steps + 1] = {};
  double correction_factor[max_steps + 1] = {};

  // ---- per iteration ----
  double sigma_h[max_iterations + 1] = {};  // misfit in per cent of [H+]
  double sd_log[max_iterations + 1] = {};   // in pH units

  // ---- scalars of a pass ----
  float kw = 0;
  float co2_k1 = 0;
  float co2_k2 = 0;
  double discard_low = 0;
  double discard_high = 0;
  double log_k_sum = 0;

  // ---- millimole search ----
  double mmol_increment = 0;
  double step_factor = 0;  // sign: direction of travel
  double trial_sigma[max_trials + 1] = {};
  std::int32_t trial_index = 0;
  std::int32_t search_state = 0;  // 0, 1 after a vertex jump, -2 / -3 after a reversal
  double vertex_offset = 0;
};

// The destination of the header, iteration lines and report.
inline rec::Out& report_out(State& st) { return st.report_to_file ? st.report_file : st.terminal; }
// Where the dialog reads its answers.
inline rec::In& dialog_in(State& st) {
  return st.input_from_file ? st.parameter_file : st.keyboard;
}

}  // namespace acid
