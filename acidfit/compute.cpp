// compute.cpp: the computation pass. Single-precision quantities (log K, K, Kw, the carbonate
// constants, the S1 accumulator) are rounded to float at every store; all arithmetic is done
// in double, in the order and grouping of the formulas below.
#include "compute.h"

#include <cmath>

#include "data_file.h"
#include "dialog.h"
#include "report.h"
#include "support.h"

namespace acid {

namespace {

constexpr double newton_tolerance = single(0.0007f);  // relative change of h
constexpr int newton_limit = 100;
constexpr double misfit_floor = single(0.01f);  // per cent: the fit cannot get better
constexpr double convergence_low = single(0.00001f);
constexpr double convergence_high = single(0.02f);
constexpr double convergence_fallback = single(0.005f);
constexpr double scale_down = single(1e-20f);  // keeps the formation sums in range
constexpr double scale_up = single(1e20f);

float to_single(double v) { return static_cast<float>(v); }

// The points of the working range, as a counted loop: none when the count is not positive.
template <typename F>
void for_range(const State& st, F&& f) {
  int times = (st.last_point - st.first_point + st.point_step) / st.point_step;
  int i = st.first_point;
  for (int t = 0; t < times; ++t, i += st.point_step) f(i);
}

void compute_k_steps(State& st) {
  for (int j = 1; j <= st.step_count; ++j)
    st.k_step[j] = to_single(std::pow(10.0, static_cast<double>(st.log_k[j])));
}

void sum_log_k(State& st) {
  st.log_k_sum = 0;
  for (int j = 1; j <= st.step_count; ++j) st.log_k_sum += static_cast<double>(st.log_k[j]);
}

// Misfit of the iteration: root mean square per-cent deviation of the calculated [H+];
// excluded points count with deviation 0.
void compute_sigma(State& st) {
  st.range_count = (st.last_point - st.first_point) / st.point_step + 1;
  double sum = 0;
  for_range(st, [&](int i) {
    double e = (st.h_calc[i] - st.h_measured[i]) / st.h_measured[i] * 100.0;
    sum += e * e;
  });
  st.sigma_h[st.iteration] = std::sqrt(sum / st.range_count);
}

// Corrects each constant by the weighted geometric mean of measured over calculated [H+] in
// its interval; also gives the standard deviations of the constants.
void refinement_step(State& st) {
  const int sc = st.step_count;
  for (int j = 1; j <= sc; ++j) {
    st.log_dev_sum[j] = 0;
    st.interval_points[j] = 1;
    st.ratio_product[j] = 1;
  }
  st.interval_points[1] = 0;
  int j = 1;
  double T = 1 - st.extra_protonations;
  for_range(st, [&](int i) {
    if (excluded(st, i)) return;
    if (j > sc) j -= 1;
    double q = st.h_measured[i] / st.h_calc[i];
    double lq = std::log10(q);
    st.log_dev_sum[j] += lq * lq;
    double w = 1 - std::fabs(T - st.a_value[i] - 0.5) / 0.5;
    if (w < 0) w = -w;
    st.ratio_product[j] = st.ratio_product[j] * std::pow(q, w);
    if (st.a_value[i] < T) st.interval_points[j] += 1;
    if (st.a_value[i] > T) {
      j += 1;
      T += 1;
    }
  });
  for (int k = 1; k <= sc; ++k) {
    int c = st.interval_points[k];
    int c1 = c - 1 > 0 ? c - 1 : 1;
    // Only the first interval can be left without a counted point; it keeps its constant.
    st.correction_factor[k] = c > 0 ? std::pow(st.ratio_product[k], 1.0 / c) : 1.0;
    st.log_k_error[sc + 1 - k] = std::sqrt(st.log_dev_sum[k] / c1);
  }
  for (int k = 1; k <= sc; ++k)
    st.log_k[k] =
        to_single(static_cast<double>(st.log_k[k]) - std::log10(st.correction_factor[sc + 1 - k]));
  sum_log_k(st);
}

void compute_results(State& st) {
  double sum = 0;
  for_range(st, [&](int i) {
    st.ph_calc[i] = -std::log10(st.h_calc[i]);
    st.ph_diff[i] = st.ph[i] - st.ph_calc[i];
    sum += st.ph_diff[i] * st.ph_diff[i];
  });
  st.sd_log[st.iteration] = std::sqrt(sum / st.range_count);
}

// The termination tests of one iteration: true when the loop ends (results follow).
bool loop_ends(State& st) {
  const int it = st.iteration;
  if (it != 1) {
    if (st.sigma_h[it] < misfit_floor) {
      write_end_of_refinement(st);
      return true;
    }
    if (st.iteration_limit >= 99) {
      if (st.convergence < convergence_low || st.convergence > convergence_high)
        st.convergence = convergence_fallback;
      if (st.command_code == 14) return true;
      if (std::fabs(st.sigma_h[it] - st.sigma_h[it - 1]) / st.sigma_h[it] < st.convergence)
        write_convergence(st);
      if (st.sigma_h[it] * (1 + st.convergence) > st.sigma_h[it - 1]) return true;
    }
  }
  // Repeated output choices after a limit end go on counting; the tables end at
  // max_iterations, where the count stays.
  if (st.iteration < max_iterations) st.iteration += 1;
  if (st.iteration > st.iteration_limit || it == max_iterations) {
    write_iteration_limit(st);
    if (st.iteration > it) st.sigma_h[st.iteration] = st.sigma_h[st.iteration - 1];
    return true;
  }
  refinement_step(st);
  return false;
}

}  // namespace

bool excluded(const State& st, int i) {
  double a = st.a_value[i];
  double frac = std::fabs(a - std::trunc(a));
  return frac <= st.discard_low || frac >= st.discard_high;
}

void count_intervals(State& st) {
  for (int j = 1; j <= st.step_count; ++j) st.interval_points[j] = 1;
  st.interval_points[1] = 0;
  int j = 1;
  double T = 1 - st.extra_protonations;
  for (int i = 1; i <= st.point_count && j <= st.step_count; ++i) {
    if (st.a_value[i] < T) st.interval_points[j] += 1;
    if (st.a_value[i] > T) {
      j += 1;
      T += 1;
    }
  }
}

void initial_estimates(State& st) {
  int k = 0;
  for (int j = 1; j <= st.step_count; ++j) {
    int c = st.interval_points[j];
    if (c % 2 != 0) k += 1;
    k += c / 2;
    if (k == 0) k = 1;
    // Data that do not reach the last intervals: the pH of the last point stands in.
    st.start_log_k[j] = st.ph[k <= st.point_count ? k : st.point_count];
    k += c / 2;
  }
  for (int j = 1; j <= st.step_count; ++j)
    st.log_k[j] = to_single(st.start_log_k[st.step_count + 1 - j]);
  sum_log_k(st);
}

void solve_point(State& st, int i) {
  const double kw = static_cast<double>(st.kw);
  const double k1 = static_cast<double>(st.co2_k1);
  const double k2 = static_cast<double>(st.co2_k2);
  const double lig = st.ligand_conc[i];
  double h = st.h_calc[i];
  int count = 0;
  for (;;) {
    sup::charge_work(st.step_count + 1);
    if (h == 0) {
      // Nothing to divide by: the point keeps its measured [H+] for this iteration.
      st.h_calc[i] = st.h_measured[i];
      return;
    }
    double hh = h * h;
    double dr = 1 + kw / hh;
    double r = st.base_conc[i] + h - kw / h -
               static_cast<double>(st.excess_acid_mmol) / st.total_volume[i];
    if (st.co2_percent != 0) {
      // Protons taken up by carbonate: N/D per carbonate, with its derivative.
      double D = 1 + k1 * h + k1 * k2 * hh;
      double N = k1 * h + 2 * k1 * k2 * hh;
      double Dp = k1 + 2 * k1 * k2 * h;
      double Np = k1 + 4 * k1 * k2 * h;
      dr += st.carbonate_conc[i] * (D * Np - N * Dp) / (D * D);
      r += st.carbonate_conc[i] * N / D;
    }
    double nbar_exp = (st.proton_total[i] - r) / lig;
    double slope = -dr / lig;

    // The formation function, scaled so that its terms stay within range.
    double x = st.log_k_sum - st.step_count * st.ph[i];
    double P = 1;
    if (x >= 20) P = scale_down;
    if (x <= -20) P = scale_up;
    double S0 = P;
    float S1 = 0;
    double S2 = 0, S3 = 0;
    for (int j = 1; j <= st.step_count; ++j) {
      P = (static_cast<double>(st.k_step[j]) * h) * P;
      double U = j * P;
      double V = U / h;
      S1 = to_single(static_cast<double>(S1) + U);
      S0 += P;
      S2 += j * V;
      S3 += V;
    }
    double nbar_calc = static_cast<double>(S1) / S0;

    double F = nbar_exp - nbar_calc;
    slope += (S3 / S0) * nbar_calc - S2 / S0;
    double h_new = h - F / slope;
    count += 1;
    if (count > newton_limit) {
      st.h_calc[i] = st.h_measured[i];
      return;
    }
    if (std::fabs((h_new - h) / h) > newton_tolerance) {
      st.h_calc[i] = h = h_new;
      continue;
    }
    if (!(h_new > 0) && !(h > 0)) st.h_calc[i] = st.h_measured[i];
    return;
  }
}

void start_pass(State& st) {
  finish_dialog(st);
  st.discard_low = st.discard_fraction;
  st.discard_high = 1 - st.discard_fraction;
  st.step_count = st.proton_count + st.extra_protonations;
  if (st.step_count < 1 || st.step_count > max_steps)
    sup::fatal("n + m = %d protonation steps: 1 to %d can be computed", st.step_count, max_steps);
  if (st.pkw <= 0) st.pkw = fallback_pkw;
  st.kw = to_single(std::pow(10.0, -st.pkw));
  if (!(st.ph_correction == 0 && (st.command_code == 30 || st.command_code == 15)))
    read_titration_data(st);
  st.pass_count += 1;
  st.iteration = 1;

  const double mmol = static_cast<double>(st.ligand_mmol);
  const double normality = static_cast<double>(st.base_normality);
  const double acid = static_cast<double>(st.excess_acid_mmol);
  for (int i = 1; i <= st.point_count; ++i) {
    st.h_measured[i] = std::pow(10.0, -st.ph[i]);
    st.h_calc[i] = st.h_measured[i];
    st.total_volume[i] = st.volume[i] + st.initial_volume;
    st.base_conc[i] = st.volume[i] * normality / st.total_volume[i];
    st.ligand_conc[i] = mmol / st.total_volume[i];
    st.carbonate_conc[i] = st.base_conc[i] * st.co2_percent / 100;
    st.proton_total[i] = st.ligand_conc[i] * st.proton_count;
    // The a-value counts the whole base, carbonate included.
    st.a_value[i] = st.base_conc[i] / st.ligand_conc[i] - acid / mmol;
    st.base_conc[i] = (1 - st.co2_percent / 100) * st.base_conc[i];
  }
  count_intervals(st);
  if (st.pass_count == 1) initial_estimates(st);
}

void header_step(State& st) {
  if (st.command_code == 15) return;
  write_header(st);
  st.co2_k1 = to_single(std::pow(10.0, static_cast<double>(st.co2_log_k1)));
  st.co2_k2 = to_single(std::pow(10.0, static_cast<double>(st.co2_log_k2)));
}

void run_iterations(State& st) {
  for (;;) {
    compute_k_steps(st);
    int i = st.first_point;
    do {
      if (st.h_calc[i] <= 0 || st.h_calc[i] >= st.proton_total[i]) st.h_calc[i] = st.h_measured[i];
      if (!excluded(st, i)) solve_point(st, i);
      i += st.point_step;
    } while (i <= st.last_point);
    compute_sigma(st);
    write_iteration_line(st);
    if (loop_ends(st)) break;
  }
  compute_results(st);
}

}  // namespace acid
