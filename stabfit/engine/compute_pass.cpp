// compute_pass.cpp: the compute pass: point weights, start values, the fit over the working
// range and its table.
#include "compute_pass.h"

#include <cmath>

#include "point_solver.h"

namespace stab {

namespace {

// clang-format off
constexpr rec::Layout table_row  = rec::layout("(' ',I3,3X,I3,3X,4F10.3)");
constexpr rec::Layout sigma_line = rec::layout("(1X,/,10X,'SIGMA PH FIT=',F10.6)");
constexpr rec::Layout no_weight  = rec::layout("(1X,'NO WEIGHT FOR POINT',I4,' (EQUAL PH AT ITS NEIGHBOURS): NOT COMPUTED')");
// clang-format on

const double cutoff_scale = static_cast<double>(1.0e-8f);

// A point weighs the inverse square of the pH change across it: little on a steep part of the
// curve, much in a buffer region. The end points use the one-sided change with a factor 0.25.
// Equal pH at the neighbours (or fewer than two points) leaves the weight undefined. Points
// beyond the count keep the weights they had.
void compute_weights(State& st) {
  const int n = st.point_count;
  if (n < 2) {
    for (int j = 1; j <= n; ++j) st.weight_undefined[j] = true;
    return;
  }
  auto set = [&](int j, double numerator, double diff) {
    const double sq = diff * diff;
    st.weight_undefined[j] = sq == 0.0;
    st.point_weight[j] = sq != 0.0 ? numerator / sq : 0.0;
  };
  for (int j = 2; j <= n - 1; ++j) set(j, 1.0, st.ph[j + 1] - st.ph[j - 1]);
  set(1, 0.25, st.ph[2] - st.ph[1]);
  set(n, 0.25, st.ph[n] - st.ph[n - 1]);
}

}  // namespace

double extrapolate_guess(double y_a, double y_b, double u_a, double u_b, double u) {
  const double du = u_b - u_a;
  if (du == 0.0) return y_b;
  double r = (y_b - y_a) * u / du + (y_a * u_b - y_b * u_a) / du;
  r = std::fabs(r);
  if (r == 0.0 || !std::isfinite(r)) r = y_b;
  return r;
}

void compute_pass(State& st, int& mode) {
  if (mode == 1 || mode == -2) st.weights_stale = true;
  if (mode == -2) mode = -1;
  if (st.weights_stale) {
    compute_weights(st);
    st.weights_stale = false;
  }

  const int first = st.first_point;
  const int step = st.point_step > 0 ? st.point_step : 1;
  const int last = st.last_point < st.point_count ? st.last_point : st.point_count;

  bool refused = false;
  for (int j = first; j <= last; j += step) {
    if (!st.weight_undefined[j]) continue;
    rec::write_list(st.terminal, no_weight, {j});
    refused = true;
  }
  if (refused) return;

  ++st.passes_run;
  st.iteration_limit = 30;
  double S = 0;
  double W = 0;
  st.species_cutoff = st.total_conc[st.point_count][1] * st.speed_multiplier * cutoff_scale;
  st.log_species_cutoff = std::log10(st.species_cutoff);
  const int n = st.component_count;
  prepare_species_terms(st);

  for (int j = first; j <= last; j += step) {
    W = W + st.point_weight[j];
    for (int k = 1; k <= n; ++k) {
      if (st.free_conc[j][k] <= 0) mode = 1;
      double x = 0;
      if (mode <= 0) x = st.free_conc[j][k];
      if (mode > 0) {
        // Continuation: the first point from its own values, the second from the first, every
        // later one from the line through the two before it, in volume.
        if (j == first) x = st.free_conc[j][k];
        if (j > first) x = st.free_conc[j - step][k];
        if (j > first + step)
          x = extrapolate_guess(st.free_conc[j - 2 * step][k], st.free_conc[j - step][k],
                                st.volume[j - 2 * step], st.volume[j - step], st.volume[j]);
      }
      st.point_conc[k] = x;
    }
    const PointOutcome r = solve_prepared_point(st, j);
    const double d = st.ph_calc[j] != 0.0 ? st.ph[j] - st.ph_calc[j] : 0.0;
    if (mode == 1 || mode == -1)
      rec::write_list(st.terminal, table_row,
                      {r.iterations, j, st.volume[j], st.ph[j], st.ph_calc[j], d});
    S = S + st.point_weight[j] * d * d;
  }

  if (W == 0.0) W = 1.0;
  const double sigma = std::sqrt(S / W);
  st.sigma_ph_fit = sigma;
  st.last_pass_sigma = sigma;
  if (mode == 1 || mode == -1) rec::write_list(st.terminal, sigma_line, {sigma});
}

}  // namespace stab
