// capacity_model.cpp: the capacity model of the benchmarks and its measured curve.
#include "capacity_model.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/compute_pass.h"
#include "reader.h"

namespace bench {

using stab::State;

namespace {

// One row per species: its log beta and its coefficient for each of the seven components, in the
// column order of the comment beside it; coefficients may be negative.
struct Species {
  double log_beta;
  int c[7];  // L1 L2 L3 M1 M2 M3 H
};

// clang-format off
const Species model[] = {
    {0.0, {1, 0, 0, 0, 0, 0, 0}},   {9.8, {1, 0, 0, 0, 0, 0, 1}},   {16.0, {1, 0, 0, 0, 0, 0, 2}},
    {19.1, {1, 0, 0, 0, 0, 0, 3}},  {0.0, {0, 1, 0, 0, 0, 0, 0}},   {9.6, {0, 1, 0, 0, 0, 0, 1}},
    {12.0, {0, 1, 0, 0, 0, 0, 2}},  {0.0, {0, 0, 1, 0, 0, 0, 0}},   {7.0, {0, 0, 1, 0, 0, 0, 1}},
    {0.0, {0, 0, 0, 1, 0, 0, 0}},   {0.0, {0, 0, 0, 0, 1, 0, 0}},   {0.0, {0, 0, 0, 0, 0, 1, 0}},
    {10.2, {1, 0, 0, 1, 0, 0, 0}},  {18.0, {2, 0, 0, 1, 0, 0, 0}},  {8.3, {0, 1, 0, 1, 0, 0, 0}},
    {15.2, {0, 2, 0, 1, 0, 0, 0}},  {4.5, {0, 0, 1, 1, 0, 0, 0}},   {14.0, {1, 0, 0, 1, 0, 0, 1}},
    {17.5, {1, 1, 0, 1, 0, 0, 0}},  {-8.0, {0, 0, 0, 1, 0, 0, -1}}, {8.1, {1, 0, 0, 0, 1, 0, 0}},
    {14.6, {2, 0, 0, 0, 1, 0, 0}},  {6.0, {0, 1, 0, 0, 1, 0, 0}},   {3.1, {0, 0, 1, 0, 1, 0, 0}},
    {5.5, {0, 0, 2, 0, 1, 0, 0}},   {12.5, {0, 1, 0, 0, 1, 0, 1}},  {10.9, {1, 0, 1, 0, 1, 0, 0}},
    {-9.4, {0, 0, 0, 0, 1, 0, -1}}, {6.6, {1, 0, 0, 0, 0, 1, 0}},   {5.1, {0, 1, 0, 0, 0, 1, 0}},
    {9.4, {0, 2, 0, 0, 0, 1, 0}},   {2.4, {0, 0, 1, 0, 0, 1, 0}},   {8.8, {0, 0, 1, 0, 0, 1, 1}},
    {11.2, {1, 1, 0, 0, 0, 1, 0}},  {-9.0, {0, 0, 0, 0, 0, 1, -1}}, {1.9, {1, 0, 0, 1, 0, 0, -1}},
    {-1.2, {0, 1, 0, 0, 1, 0, -1}}, {12.6, {1, 0, 0, 1, 1, 0, 0}},  {0.0, {0, 0, 0, 0, 0, 0, 1}},
    {-13.78, {0, 0, 0, 0, 0, 0, -1}},
};
// clang-format on

constexpr int components = 7;
// Taking the tables' maximum, the model fills every row of the point tables.
constexpr int points = stab::max_points;

}  // namespace

// A function-local static, built on first call and shared by every caller; set_up_capacity_model
// fills it, and the benchmarks run passes on it and so change its solutions.
State& capacity_state() {
  static State st;
  return st;
}

// The state as a data file leaves it: guesses for the first point only (the proton's from the
// measured pH), and a fresh working range.
State& capacity_file_state() {
  // Filled by the byte copy in set_up_capacity_model; before that call it is a default State.
  static State st;
  return st;
}

void set_up_capacity_model() {
  State& st = capacity_state();
  // The table that a mode-1 pass prints goes to /dev/null.
  st.terminal = rec::Out{std::fopen("/dev/null", "wb"), true};
  st.component_count = components;
  st.species_count = static_cast<int>(sizeof model / sizeof model[0]);
  // Index 0 of this array and of guess is unused because the State tables count from 1.
  const double mmol[8] = {0, 0.20, 0.15, 0.10, 0.06, 0.05, 0.04, 0.30};
  for (int k = 1; k <= components; ++k) st.total_mmol[k] = mmol[k];
  st.initial_volume = 50;
  st.base_normality = 0.1;
  st.excess_acid_mmol = 0.60;
  st.diagnostics_off = 1;
  // Species i of the State is model[i - 1].
  for (int i = 1; i <= st.species_count; ++i) {
    st.log_beta[i] = model[i - 1].log_beta;
    for (int k = 1; k <= components; ++k) st.stoich[i][k] = model[i - 1].c[k - 1];
  }
  st.point_count = points;
  for (int j = 1; j <= points; ++j) {
    st.volume[j] = 0.05 * (j - 1);
    // Spreads pH linearly from 2.0 at point 1 to 11.0 at the last point.
    st.ph[j] = 2.0 + 9.0 * (j - 1) / (points - 1);  // a first guess of the curve
  }
  const double guess[8] = {0, -14.0, -12.0, -7.0, -3.5, -3.5, -3.4, 0};
  // The loop stops before the last component, so the proton gets no guess here.
  for (int k = 1; k < components; ++k) st.free_conc[1][k] = guess[k];
  st.first_point = 1;
  st.last_point = points;
  st.point_step = 1;
  stab::derive(st, true);

  // The curve of this model, with small reading errors, becomes the measured pH.
  int mode = 1;
  // ph_calc left at 0 is taken as a point that did not converge, and the setup exits because the
  // curve must be complete.
  stab::compute_pass(st, mode);
  for (int j = 1; j <= points; ++j) {
    if (st.ph_calc[j] == 0.0) {
      std::fprintf(stderr, "capacity model: point %d does not converge\n", j);
      std::exit(1);
    }
    // Measured pH is the calculated pH plus 0.002·sin(j), rounded to four decimals: ph_calc
    // 7.12345 at j = 1 gives 7.12345 + 0.00168 = 7.12513, stored as 7.1251.
    st.ph[j] = std::round((st.ph_calc[j] + 0.002 * std::sin(j)) * 1e4) / 1e4;
  }
  // Points 2 onward are cleared, and the first point's log guesses become concentrations with the
  // proton at 0.
  for (int j = 2; j <= points; ++j)
    for (int k = 1; k <= components; ++k) st.free_conc[j][k] = 0;
  for (int k = 1; k < components; ++k) st.free_conc[1][k] = std::pow(10.0, guess[k]);
  st.free_conc[1][components] = 0;
  stab::derive(st, false);
  // The snapshot is taken before the second pass, so capacity_file_state keeps first-point guesses
  // while capacity_state goes on to this pass's solutions.
  std::memcpy(&capacity_file_state(), &st, sizeof st);

  mode = 1;
  stab::compute_pass(st, mode);
  std::fprintf(stderr, "capacity model: %d species, %d points, SIGMA PH FIT %.6f\n",
               st.species_count, points, st.sigma_ph_fit);
}

void set_up_refine_start(State& start) {
  std::memcpy(&start, &capacity_state(), sizeof start);
  for (int i : refine_displaced) start.log_beta[i] = start.log_beta[i] + 0.3;
  int mode = 0;
  stab::compute_pass(start, mode);
}

}  // namespace bench
