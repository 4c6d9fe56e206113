// point_solver.cpp: Newton iteration for the free concentrations at one titration point, with
// Cramer's rule for the step, step halving to keep concentrations positive and the species
// cut-off.
#include "point_solver.h"

#include <cmath>
#include <limits>

#include "determinant.h"
#include "support.h"

namespace stab {

namespace {

// clang-format off
constexpr rec::Layout cc_record = rec::layout("(1X,' CC(',I2,')=',6E15.4)");
constexpr rec::Layout f_record  = rec::layout("(1X,'  F(',I2,')=',6E15.4,/)");
// clang-format on

// The convergence tests are single-precision constants.
const double step_limit = static_cast<double>(1.0e-5f);
const double residual_limit = static_cast<double>(1.0e-4f);

// One record of up to six values after the point number; a seventh component starts the layout
// again on a new record, with the point number once more.
void write_values(State& st, const rec::Layout& L, int j, const double* v, int n) {
  rec::ItemList<2 + max_components> items;
  items.add(j);
  for (int k = 1; k <= n; ++k) {
    if (k == 7) items.add(j);
    items.add(v[k]);
  }
  rec::write_list(st.terminal, L, items.span());
}

PointOutcome not_converged(State& st, int j, int count) {
  st.ph_calc[j] = 0;
  if (j != st.first_point) {
    const int from = j - st.point_step;
    for (int k = 1; k <= st.component_count; ++k) st.free_conc[j][k] = st.free_conc[from][k];
  }
  return PointOutcome{count, false};
}

// c_i = 10^s_i with s_i = log beta_i + sum over k of stoich_ik * log x_k, 0 at or below the
// cut-off. A zero coefficient adds 0 * log x_k, which leaves s_i as it is (at most the sign of
// a zero s_i changes, and 10^-0 = 10^0) while log x_k is finite, so only the nonzero terms are
// summed then; a log that is not finite takes the whole row, as 0 * infinity is NaN.
void species_concentrations(State& st) {
  const int n = st.component_count;
  const double log_cutoff = st.log_species_cutoff;
  const double* lx = st.log_free;
  bool finite = true;
  for (int k = 1; k <= n; ++k) finite = finite && std::isfinite(lx[k]);
  for (int i = 1; i <= st.species_count; ++i) {
    double s = st.log_beta[i];
    if (finite) {
      const SpeciesTerms& t = st.species_terms[i];
      for (int m = 0; m < t.count; ++m) s = s + t.coefficient[m] * lx[t.component[m]];
    } else {
      const std::int32_t* a = st.stoich[i];
      for (int k = 1; k <= n; ++k) s = s + static_cast<double>(a[k]) * lx[k];
    }
    st.species_conc[i] = s > log_cutoff ? std::pow(10.0, s) : 0.0;
  }
}

// Residuals F_k = sum of stoich_ik * c_i - total_k and the Jacobian J_kl = sum of
// stoich_ik * stoich_il * c_i over the species not below the cut-off, in species order.
// Each J_kl (l >= k) is summed on its own over the species of its list, J_lk being the same
// sum. A species below the cut-off adds 0 there: a sum that starts at +0 never becomes -0,
// and adding a zero to it changes nothing.
void balances(State& st, const double* total) {
  const int n = st.component_count;
  const double cutoff = st.species_cutoff;
  double* F = st.residual;
  auto& J = st.jacobian.a;
  double* __restrict cm = st.counted_conc;
  for (int k = 1; k <= n; ++k) F[k] = -total[k];
  for (int i = 1; i <= st.species_count; ++i) {
    const double c = st.species_conc[i];
    if (c < cutoff) {
      cm[i] = 0.0;
      continue;
    }
    cm[i] = c;
    const SpeciesTerms& t = st.species_terms[i];
    for (int m = 0; m < t.count; ++m) F[t.component[m]] = F[t.component[m]] + t.coefficient[m] * c;
  }
  const int* __restrict sp = st.pair_species;
  const double* __restrict pp = st.pair_product;
  for (int q = 0; q < st.pair_count; ++q) {
    double acc = 0.0;
    for (int e = st.pair_begin[q]; e < st.pair_begin[q + 1]; ++e) acc = acc + pp[e] * cm[sp[e]];
    J[st.pair_k[q]][st.pair_l[q]] = acc;
    J[st.pair_l[q]][st.pair_k[q]] = acc;
  }
}

}  // namespace

void prepare_species_terms(State& st) {
  const int n = st.component_count;
  int e = 0;
  st.pair_count = 0;
  for (int k = 1; k <= n; ++k)
    for (int l = k; l <= n; ++l) {
      const int q = st.pair_count++;
      st.pair_k[q] = k;
      st.pair_l[q] = l;
      st.pair_begin[q] = e;
      for (int i = 1; i <= st.species_count; ++i) {
        const std::int32_t p = st.stoich[i][k] * st.stoich[i][l];
        if (p == 0) continue;
        st.pair_species[e] = i;
        st.pair_product[e++] = static_cast<double>(p);
      }
    }
  st.pair_begin[st.pair_count] = e;
  for (int i = 1; i <= st.species_count; ++i) {
    SpeciesTerms& t = st.species_terms[i];
    t.count = 0;
    for (int k = 1; k <= st.component_count; ++k) {
      const std::int32_t a = st.stoich[i][k];
      if (a == 0) continue;
      t.component[t.count] = k;
      t.coefficient[t.count] = static_cast<double>(a);
      ++t.count;
    }
  }
}

PointOutcome solve_point(State& st, int j) {
  prepare_species_terms(st);
  return solve_prepared_point(st, j);
}

PointOutcome solve_prepared_point(State& st, int j) {
  const int n = st.component_count;
  double* x = st.point_conc;
  double* lx = st.log_free;
  double* F = st.residual;
  const double* total = st.total_conc[j];
  int count = 0;
  // The balances over the species, and Cramer's rule at its dearest (after a zero pivot).
  const long long iteration_work = (st.species_count + 1) * n * (n + 1) / 2 + n * n * n * n / 3;

  for (;;) {
    ++count;
    sup::charge_work(iteration_work);
    for (int k = 1; k <= n; ++k)
      if (x[k] > 0) lx[k] = std::log10(x[k]);
    species_concentrations(st);
    balances(st, total);

    // Cramer's rule for J u = -F; a singular Jacobian borrows the last nonzero determinant.
    for (int k = 1; k <= n; ++k) st.neg_residual[k] = -F[k];
    double D = 0;
    det::cramer(st.jacobian, st.neg_residual, n, st.det_matrix, D, st.cramer_num);
    if (D == 0.0)
      D = st.last_nonzero_det;
    else if (std::isfinite(D))
      st.last_nonzero_det = D;

    // Each component starts from the factor the previous one was accepted with.
    double d = 2.0;
    double step_sum = 0;
    double residual_sum = 0;
    for (int k = 1; k <= n; ++k) {
      const double u = st.cramer_num[k] / D;
      // No positive start, or no usable step (a singular Jacobian before any nonzero one):
      // halving could never end, so the point ends here.
      if (!(x[k] > 0) || !std::isfinite(x[k]) || !std::isfinite(u))
        return not_converged(st, j, count);
      if (d < 2.0) d = d * 2.0;
      double delta = 0, x_new = 0;
      do {
        d = d / 2.0;
        delta = u * d * x[k];
        x_new = x[k] + delta;
      } while (!(x_new > 0));
      if (!std::isfinite(x_new)) return not_converged(st, j, count);
      step_sum = step_sum + std::fabs(delta / x_new);
      x[k] = x_new;
      // A zero total leaves no relative residual: the step test alone decides then.
      residual_sum = total[k] == 0.0 ? std::numeric_limits<double>::infinity()
                                     : residual_sum + std::fabs(F[k] / total[k]);
    }

    if (st.diagnostics_off != 1) {
      st.iteration_limit = 999;
      write_values(st, cc_record, j, x, n);
      write_values(st, f_record, j, F, n);
    }

    if (step_sum <= step_limit || residual_sum < residual_limit) {
      if (x[n] > 0) st.ph_calc[j] = -std::log10(x[n]) + st.ph_correction;
      for (int k = 1; k <= n; ++k) st.free_conc[j][k] = x[k];
      return PointOutcome{count, true};
    }
    if (count >= st.iteration_limit) return not_converged(st, j, count);
  }
}

}  // namespace stab
