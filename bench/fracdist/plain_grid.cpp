// plain_grid.cpp: the plain transcription of fracdist's point solver. Kept deliberately
// simple: it is what the program's own solver is measured against.
#include "plain_grid.h"

#include <cmath>

namespace plain {

namespace {

// This is Gaussian elimination in place, so it overwrites a. Tables count from 1. The result is
// the product of the pivots, with the sign flipped for each column swap.
double determinant(double (&a)[max_components + 1][max_components + 1], int n) {
  double D = 1.0;
  for (int K = 1; K <= n; ++K) {
    double p = a[K][K];
    if (p == 0.0) {
      // For a zero pivot, row K is searched to the right for a nonzero entry. If none is found,
      // the determinant is 0.
      int I = K + 1;
      while (I <= n && a[K][I] == 0.0) ++I;
      if (I > n) return 0.0;
      // Only rows K to n are swapped, because the rows above are no longer read.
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

void load_jacobian(Grid& g, int n) {
  for (int r = 1; r <= n; ++r)
    for (int c = 1; c <= n; ++c) g.work[r][c] = g.jacobian[r][c];
}

}  // namespace

void solve_point(Grid& g, double ph) {
  const int nc = g.nc;
  // The hydrogen ion is the last component and is fixed by the pH, so only the first nc - 1
  // components are solved.
  const int n = nc - 1;
  if (!g.first_solve_done) {
    // The cutoff is set on the first call only, from the first component's total. Species below it
    // are left out of the residuals and the Jacobian.
    g.species_cutoff = g.total_conc[1] * static_cast<double>(1.0e-8f);
    g.first_solve_done = true;
  }
  g.iterations = 0;
  // A pH of 2, for example, fixes the hydrogen ion at 0.01.
  g.free_conc[nc] = std::pow(10.0, -ph);
  for (;;) {
    g.iterations = g.iterations + 1;
    for (int k = 1; k <= nc; ++k) g.log_free[k] = std::log10(g.free_conc[k]);

    for (int j = 1; j <= g.ns; ++j) {
      double s = g.log_beta[j];
      for (int k = 1; k <= nc; ++k)
        if (g.stoich[j][k] != 0) s += g.stoich[j][k] * g.log_free[k];
      // Exponents at or below -308 give a concentration of zero, near the bottom of the double
      // range.
      if (s > -308)
        g.species_conc[j] = std::pow(10.0, s);
      else
        g.species_conc[j] = 0.0;
    }

    for (int k = 1; k <= n; ++k) {
      g.residual[k] = -g.total_conc[k];
      for (int l = 1; l <= n; ++l) g.jacobian[k][l] = 0;
    }
    for (int j = 1; j <= g.ns; ++j) {
      if (g.species_conc[j] < g.species_cutoff) continue;
      for (int k = 1; k <= n; ++k) {
        if (g.stoich[j][k] == 0) continue;
        g.residual[k] += g.stoich[j][k] * g.species_conc[j];
        for (int l = 1; l <= n; ++l) {
          int p = g.stoich[j][k] * g.stoich[j][l];
          if (p != 0) g.jacobian[k][l] += p * g.species_conc[j];
        }
      }
    }

    // Cramer's rule: the determinant, then one per component with its column replaced.
    load_jacobian(g, n);
    double D = determinant(g.work, n);
    // A singular Jacobian reuses the last nonzero determinant. If there has been none yet, D stays
    // 0 and no component moves.
    if (D == 0)
      D = g.last_nonzero_det;
    else
      g.last_nonzero_det = D;
    for (int l = 1; l <= n; ++l) {
      load_jacobian(g, n);
      for (int r = 1; r <= n; ++r) g.work[r][l] = -g.residual[r];
      g.numerator[l] = determinant(g.work, n);
    }

    g.step_sum = 0;
    g.residual_sum = 0;
    if (D != 0) {
      // The factor d is halved until the new concentration is positive. Each component then starts
      // from the factor the previous component ended on. For example, with free 1e-3 and a full
      // step of -1.5e-3, the factor 0.5 gives 2.5e-4, and the next component also starts at 0.5.
      double d = 2.0;
      for (int k = 1; k <= n; ++k) {
        if (d < 2.0) d = d * 2;
        double delta = 0, next = 0;
        bool moved = false;
        for (;;) {
          d = d / 2;
          delta = g.numerator[k] / D * g.free_conc[k] * d;
          next = g.free_conc[k] + delta;
          if (next > 0) {
            moved = true;
            break;
          }
          if (d == 0) break;
        }
        if (moved) {
          g.step_sum += std::fabs(delta / next);
          g.free_conc[k] = next;
        }
        g.residual_sum += std::fabs(g.residual[k] / g.total_conc[k]);
      }
    }

    // The first iteration always repeats. The loop then ends after 50 iterations, or once the
    // relative steps sum below 1e-4 or the relative residuals sum below 1e-5.
    if (g.iterations == 1) continue;
    if (g.iterations > 50) break;
    if (g.step_sum < static_cast<double>(1.0e-4f)) break;
    if (g.residual_sum < static_cast<double>(1.0e-5f)) break;
  }
}

}  // namespace plain
