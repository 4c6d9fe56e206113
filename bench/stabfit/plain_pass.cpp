// plain_pass.cpp: the plain transcription of STABFIT's silent compute pass and point solver.
// Kept deliberately simple: it is what the program's own pass is measured against. It
// assumes what a refinement's passes meet: weights defined and stored solutions positive.
#include "plain_pass.h"

#include <cmath>
#include <limits>

namespace plain {

namespace {

// Gaussian elimination in place with no row scaling: D is the product of the pivots, and its sign
// is flipped for each column swap. A zero pivot is swapped with the first later column that is
// nonzero in row K. Rows above K are no longer read, so only rows K..n are swapped. If no such
// column exists, the result is 0. Example: [[0,2],[3,4]] swaps to [[2,0],[4,3]] with D = -1. The
// pivot 2 gives D = -2, the entry left in row 2 is 3, and D = -6. The input is destroyed.
double determinant(double (&a)[max_components + 1][max_components + 1], int n) {
  double D = 1.0;
  for (int K = 1; K <= n; ++K) {
    double p = a[K][K];
    if (p == 0.0) {
      int I = K + 1;
      while (I <= n && a[K][I] == 0.0) ++I;
      if (I > n) return 0.0;
      for (int r = K; r <= n; ++r) {
        double t = a[r][K];
        a[r][K] = a[r][I];
        a[r][I] = t;
      }
      p = a[K][K];
      D = -D;
    }
    D = p * D;
    for (int r = K + 1; r <= n; ++r) {
      double f = a[r][K] / p;
      for (int c = K + 1; c <= n; ++c) a[r][c] = a[r][c] - a[K][c] * f;
    }
  }
  return D;
}

void load_jacobian(Pass& p) {
  for (int r = 1; r <= p.n; ++r)
    for (int c = 1; c <= p.n; ++c) p.work[r][c] = p.jacobian[r][c];
}

// Marks the point failed with ph_calc 0. Except at the first point, the point's stored solution is
// replaced by the previous point's, so the next pass starts it from there.
void not_converged(Pass& p, int j) {
  p.ph_calc[j] = 0;
  if (j != p.first_point)
    for (int k = 1; k <= p.n; ++k) p.free_conc[j][k] = p.free_conc[j - p.point_step][k];
}

// A Newton iteration on the free concentrations x, at most 30 rounds. Species concentrations are
// 10^(log beta + Σ stoich·log x). The residual is Σ stoich·c − total, and J[k][l] = Σ
// stoich_k·stoich_l·c. The step u solves J u = −F and is applied as a relative change, x·(1 +
// d·u).
void solve_point(Pass& p, int j) {
  const int n = p.n;
  double* x = p.point_conc;
  int count = 0;
  for (;;) {
    count = count + 1;
    for (int k = 1; k <= n; ++k)
      if (x[k] > 0) p.log_free[k] = std::log10(x[k]);

    for (int i = 1; i <= p.ns; ++i) {
      double s = p.log_beta[i];
      for (int k = 1; k <= n; ++k) s = s + p.stoich[i][k] * p.log_free[k];
      // A species at or below the log cutoff counts as zero, which spares the pow call.
      if (s > p.log_species_cutoff)
        p.species_conc[i] = std::pow(10.0, s);
      else
        p.species_conc[i] = 0.0;
    }

    for (int k = 1; k <= n; ++k) {
      p.residual[k] = -p.total_conc[j][k];
      for (int l = 1; l <= n; ++l) p.jacobian[k][l] = 0.0;
    }
    for (int i = 1; i <= p.ns; ++i) {
      if (p.species_conc[i] < p.species_cutoff) continue;
      for (int k = 1; k <= n; ++k) {
        if (p.stoich[i][k] == 0) continue;
        p.residual[k] = p.residual[k] + p.stoich[i][k] * p.species_conc[i];
        for (int l = 1; l <= n; ++l) {
          std::int32_t q = p.stoich[i][k] * p.stoich[i][l];
          if (q != 0) p.jacobian[k][l] = p.jacobian[k][l] + q * p.species_conc[i];
        }
      }
    }

    // Cramer's rule for J u = -F.
    load_jacobian(p);
    // The determinant consumes its matrix, so each of the n + 1 determinants starts from a fresh
    // copy of J. Each numerator has column l replaced by −F.
    double D = determinant(p.work, n);
    for (int l = 1; l <= n; ++l) {
      load_jacobian(p);
      for (int r = 1; r <= n; ++r) p.work[r][l] = -p.residual[r];
      p.numerator[l] = determinant(p.work, n);
    }
    // A singular J reuses the last nonzero finite determinant. That value lives in the Pass, so it
    // carries across points and passes.
    if (D == 0.0)
      D = p.last_nonzero_det;
    else if (std::isfinite(D))
      p.last_nonzero_det = D;

    // d starts at 2, so the first halving gives 1. Each later component doubles d and then halves
    // it, starting from the damping the previous one ended at. Example: x = 1e-3 and u = -3 give
    // negative x at d = 1 and at d = 0.5, and 2.5e-4 at d = 0.25.
    double d = 2.0;
    double step_sum = 0;
    double residual_sum = 0;
    for (int k = 1; k <= n; ++k) {
      double u = p.numerator[k] / D;
      if (!(x[k] > 0) || !std::isfinite(x[k]) || !std::isfinite(u)) return not_converged(p, j);
      if (d < 2.0) d = d * 2.0;
      double delta, x_new;
      do {
        d = d / 2.0;
        delta = u * d * x[k];
        x_new = x[k] + delta;
      } while (!(x_new > 0));
      if (!std::isfinite(x_new)) return not_converged(p, j);
      step_sum = step_sum + std::fabs(delta / x_new);
      x[k] = x_new;
      // A zero total makes the residual test unpassable, so convergence then rests on step_sum.
      if (p.total_conc[j][k] == 0.0)
        residual_sum = std::numeric_limits<double>::infinity();
      else
        residual_sum = residual_sum + std::fabs(p.residual[k] / p.total_conc[j][k]);
    }

    // Both thresholds are single-precision constants widened to double. The pH is taken from the
    // last component, the proton.
    if (step_sum <= static_cast<double>(1.0e-5f) || residual_sum < static_cast<double>(1.0e-4f)) {
      if (x[n] > 0) p.ph_calc[j] = -std::log10(x[n]) + p.ph_correction;
      for (int k = 1; k <= n; ++k) p.free_conc[j][k] = x[k];
      return;
    }
    if (count >= 30) return not_converged(p, j);
  }
}

}  // namespace

// The cutoff is the first component's total at the last point × speed_multiplier × 1e-8. sigma is
// √(Σ w·d²/Σ w). A failed point adds d = 0 but keeps its weight, and a zero weight sum becomes 1
// so the division stays defined.
void compute_pass(Pass& p) {
  double S = 0;
  double W = 0;
  p.species_cutoff =
      p.total_conc[p.point_count][1] * p.speed_multiplier * static_cast<double>(1.0e-8f);
  p.log_species_cutoff = std::log10(p.species_cutoff);
  for (int j = p.first_point; j <= p.last_point; j = j + p.point_step) {
    W = W + p.point_weight[j];
    for (int k = 1; k <= p.n; ++k) p.point_conc[k] = p.free_conc[j][k];
    solve_point(p, j);
    double d = 0;
    if (p.ph_calc[j] != 0.0) d = p.ph[j] - p.ph_calc[j];
    S = S + p.point_weight[j] * d * d;
  }
  if (W == 0.0) W = 1.0;
  p.sigma_ph_fit = std::sqrt(S / W);
}

}  // namespace plain
