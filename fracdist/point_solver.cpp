// point_solver.cpp: solve_point, the Newton iteration for the free concentrations of the
// components at the current pH (the hydrogen ion is fixed by the pH), with Cramer's rule.
#include <cmath>

#include "fracdist.h"
#include "support.h"

namespace fd {

namespace {

constexpr int max_iterations = 50;  // the check comes after the count: at most 51 iterations
const double step_limit = static_cast<double>(1.0e-4f);
const double residual_limit = static_cast<double>(1.0e-5f);
const double cutoff_ratio = static_cast<double>(1.0e-8f);

// Species concentrations from the log free concentrations. A coefficient of 0 adds
// nothing: skipping it keeps a free concentration of 0 (log -infinity) from turning
// 0 * -infinity into NaN. A species surely below the cut-off adds nothing to the balances,
// so its power of ten waits until the solve is over (finish_deferred).
void species_from_free(State& st) {
  st.deferred_count = 0;
  for (int j = 1; j <= st.species_count; ++j) {
    const SpeciesTerms& t = st.species_terms[j];
    double s = st.log_beta[j];
    for (int m = 0; m < t.count; ++m) s += t.coefficient[m] * st.log_free[t.component[m]];
    if (s < st.log_cutoff_margin) {
      st.species_log[j] = s;
      st.species_conc[j] = 0.0;
      st.deferred[st.deferred_count++] = j;
      continue;
    }
    st.species_conc[j] = s > -308 ? std::pow(10.0, s) : 0.0;
  }
}

// The concentrations left waiting by the last iteration.
void finish_deferred(State& st) {
  for (int d = 0; d < st.deferred_count; ++d) {
    const int j = st.deferred[d];
    const double s = st.species_log[j];
    st.species_conc[j] = s > -308 ? std::pow(10.0, s) : 0.0;
  }
}

// Mass-balance residuals and Jacobian (derivatives by the log of the free concentration)
// over the species not below the cut-off, in species order. Each J_kl (l >= k) is summed on
// its own over the species of its list, J_lk being the same sum. A species below the cut-off
// adds 0 there: a sum that starts at +0 never becomes -0, and adding a zero to it changes
// nothing.
void balances(State& st) {
  const int n = st.component_count - 1;
  auto& J = st.jacobian.a;
  double* __restrict cm = st.counted_conc;
  for (int k = 1; k <= n; ++k) st.residual[k] = -st.total_conc[k];
  for (int j = 1; j <= st.species_count; ++j) {
    const double c = st.species_conc[j];
    if (c < st.species_cutoff) {
      cm[j] = 0.0;
      continue;
    }
    cm[j] = c;
    const SpeciesTerms& t = st.species_terms[j];
    for (int m = 0; m < t.balance; ++m) st.residual[t.component[m]] += t.coefficient[m] * c;
  }
  const int* __restrict sp = st.pair_species;
  const double* __restrict pp = st.pair_product;
  for (int q = 0; q < st.pair_count; ++q) {
    double acc = 0.0;
    for (int e = st.pair_begin[q]; e < st.pair_begin[q + 1]; ++e) acc += pp[e] * cm[sp[e]];
    J[st.pair_k[q]][st.pair_l[q]] = acc;
    J[st.pair_l[q]][st.pair_k[q]] = acc;
  }
}

void prepare_species_terms(State& st) {
  const int nc = st.component_count;
  int e = 0;
  st.pair_count = 0;
  for (int k = 1; k < nc; ++k)
    for (int l = k; l < nc; ++l) {
      const int q = st.pair_count++;
      st.pair_k[q] = k;
      st.pair_l[q] = l;
      st.pair_begin[q] = e;
      for (int j = 1; j <= st.species_count; ++j) {
        const std::int32_t p = st.stoich[j][k] * st.stoich[j][l];
        if (p == 0) continue;
        st.pair_species[e] = j;
        st.pair_product[e++] = static_cast<double>(p);
      }
    }
  st.pair_begin[st.pair_count] = e;
  for (int j = 1; j <= st.species_count; ++j) {
    SpeciesTerms& t = st.species_terms[j];
    t.count = 0;
    t.balance = 0;
    for (int k = 1; k <= nc; ++k) {
      if (st.stoich[j][k] == 0) continue;
      t.component[t.count] = k;
      t.coefficient[t.count++] = st.stoich[j][k];
      if (k < nc) t.balance = t.count;
    }
  }
}

// One damped Newton update of components 1..n. The factor starts at the full step for
// component 1 and each later component starts from the factor that was accepted for the
// one before, so within one iteration the factor never grows.
void update(State& st, double D) {
  const int n = st.component_count - 1;
  double d = 2.0;
  for (int k = 1; k <= n; ++k) {
    if (d < 2.0) d = d * 2;
    const double q = st.numerator[k] / D;
    double delta = 0, next = 0;
    bool moved = false;
    for (;;) {
      d = d / 2;
      delta = q * st.free_conc[k] * d;
      next = st.free_conc[k] + delta;
      if (next > 0) {
        moved = true;
        break;
      }
      // A value that no positive factor makes positive (a free concentration of 0, or a
      // step that is not finite) stays as it is once the factor has run out.
      if (d == 0) break;
    }
    if (moved) {
      st.step_sum += std::fabs(delta / next);
      st.free_conc[k] = next;
    }
    st.residual_sum += std::fabs(st.residual[k] / st.total_conc[k]);
  }
}

}  // namespace

void solve_point(State& st) {
  const int nc = st.component_count;
  const int n = nc - 1;
  if (!st.first_solve_done) {
    // Fixed for the run: the cut-off rests on component 1 before any precipitation.
    st.species_cutoff = st.total_conc[1] * cutoff_ratio;
    st.percent_factor = 100 / st.input_total[st.denominator];
    // A thousandth of a unit below the log of the cut-off leaves room for every rounding of
    // log10 and pow many times over.
    st.log_cutoff_margin = st.species_cutoff > 0 ? std::log10(st.species_cutoff) - 1e-3 : -HUGE_VAL;
    prepare_species_terms(st);
    st.first_solve_done = true;
  }
  st.iterations = 0;
  // The balances over the species, and Cramer's rule at its dearest (after a zero pivot).
  const long long iteration_work = (st.species_count + 1) * nc * (nc + 1) / 2 + n * n * n * n / 3;
  st.free_conc[nc] = std::pow(10.0, -st.ph);
  for (;;) {
    ++st.iterations;
    sup::charge_work(iteration_work);
    for (int k = 1; k <= nc; ++k) st.log_free[k] = std::log10(st.free_conc[k]);
    species_from_free(st);
    balances(st);

    for (int k = 1; k <= n; ++k) st.neg_residual[k] = -st.residual[k];
    double D = 0;
    det::cramer(st.jacobian, st.neg_residual, n, st.work, D, st.numerator);
    if (D == 0)
      D = st.last_nonzero_det;
    else
      st.last_nonzero_det = D;

    st.step_sum = 0;
    st.residual_sum = 0;
    // A singular Jacobian before any nonzero determinant gives no step at all.
    if (D != 0) update(st, D);

    if (st.iterations == 1) continue;
    if (st.iterations > max_iterations) break;
    if (st.step_sum < step_limit) break;
    if (st.residual_sum < residual_limit) break;
  }
  finish_deferred(st);
}

}  // namespace fd
