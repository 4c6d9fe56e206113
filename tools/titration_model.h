// titration_model.h: the equilibrium of a ligand titration with a standard base, solved
// for the free [H+] by bisection on the proton balance (no starting guess, nothing shared
// with acidfit's Newton iteration). Used by acidgen and by the tests.
//
// The solution: ligand HnL (c_L), strong acid (c_A), base of normality N added as hydroxide
// except for a fraction p present as carbonate, water (Kw). The free [H+] is the root of
//   n c_L + c_A - (1 - p) c_B - h + Kw/h - p c_B nbar_CO3(h) - c_L nbar_L(h) = 0,
// where c_B is the base added per total volume and nbar the mean number of protons bound
// (the ligand's from the cumulative constants, carbonate's from its two constants). The
// left side falls strictly as h rises, so the root is unique.
#pragma once

#include <cmath>

namespace model {

constexpr int max_constants = 20;

struct Titration {
  double log_k[max_constants] = {};  // stepwise, first the first proton taken up by L
  int constants = 0;
  int n = 1;  // dissociable protons of the neutral ligand
  double mmol = 1.0, normality = 0.1, v0 = 50.0, acid = 0.0, pkw = 13.78;
  double co2 = 0.0, co2_log_k1 = 10.0, co2_log_k2 = 6.16;  // per cent of the base, log K
};

// Mean protons bound per ligand at free [H+] 10^log_h, in logs to avoid overflow.
inline double ligand_nbar(const Titration& t, double log_h) {
  double lt[max_constants + 1];
  lt[0] = 0;
  double cum = 0, top = 0;
  for (int j = 1; j <= t.constants; ++j) {
    cum += t.log_k[j - 1];
    lt[j] = cum + j * log_h;
    if (lt[j] > top) top = lt[j];
  }
  double num = 0, den = 0;
  for (int j = 0; j <= t.constants; ++j) {
    double term = std::pow(10.0, lt[j] - top);
    num += j * term;
    den += term;
  }
  return num / den;
}

inline double carbonate_nbar(const Titration& t, double h) {
  double k1 = std::pow(10.0, t.co2_log_k1), k2 = std::pow(10.0, t.co2_log_k2);
  double t1 = k1 * h, t2 = k1 * k2 * h * h;
  return (t1 + 2 * t2) / (1 + t1 + t2);
}

// The proton balance after `vol` mL of base, at free [H+] 10^log_h.
inline double balance(const Titration& t, double vol, double log_h) {
  double total = t.v0 + vol;
  double cl = t.mmol / total, ca = t.acid / total, cb = vol * t.normality / total;
  double p = t.co2 / 100, h = std::pow(10.0, log_h), kw = std::pow(10.0, -t.pkw);
  return t.n * cl + ca - (1 - p) * cb - h + kw / h - p * cb * carbonate_nbar(t, h) -
         cl * ligand_nbar(t, log_h);
}

// -log10 of the free [H+] after `vol` mL of base.
inline double solve_ph(const Titration& t, double vol) {
  double lo = -16, hi = 1;  // log h; balance(lo) > 0 > balance(hi)
  for (int k = 0; k < 200; ++k) {
    double mid = 0.5 * (lo + hi);
    if (balance(t, vol, mid) > 0)
      lo = mid;
    else
      hi = mid;
  }
  return -0.5 * (lo + hi);
}

}  // namespace model
