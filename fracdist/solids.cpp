// solids.cpp: settle_solids, the search that precipitates oversaturated solids and
// dissolves undersaturated ones until every solid present is just saturated.
#include <cmath>

#include "fracdist.h"

namespace fd {

namespace {

const double half_limit = static_cast<double>(0.1f);  // steps are halved down to this
const double reverse_factor = static_cast<double>(0.1f);
const double default_step_tolerance = static_cast<double>(1.1e-5f);
const double default_log_tolerance = static_cast<double>(1.0e-3f);
const double no_limit = 10000.0;
const double max_solid_amount = 1000.0;
// Without this bound a solid that stays on one side repeats the same move for ever.
constexpr int max_solves_per_solid = 1000;

// The search's view of one solid during one pass.
struct Search {
  int j = 0;
  double sum = 0;  // sum of coefficient times log free concentration
  double sat = 0;  // sum - log Ksp; > 0 means oversaturated
  double step = 0;
  int solves = 0;
};

void saturation(const State& st, Search& s) {
  double sum = 0;
  for (int k = 1; k <= st.component_count; ++k)
    if (st.stoich[s.j][k] != 0) sum += st.stoich[s.j][k] * st.log_free[k];
  s.sum = sum;
  s.sat = sum - st.log_beta[s.j];
}

bool present(const State& st, int j) {
  for (int k = 1; k <= st.component_count; ++k)
    if (st.bound_in_solid[j][k] > 0) return true;
  return false;
}

// Whether the search ever left anything of a component in solid j.
bool formed(const State& st, int j) {
  for (int k = 1; k < st.component_count; ++k)
    if (st.bound_in_solid[j][k] != 0) return true;
  return false;
}

void trace(State& st, const Search& s, int k) {
  static constexpr rec::Layout L = rec::layout("(1X,3I3,1P,(6E11.4))");
  const int n = st.component_count - 1;
  rec::ItemList<6 + 2 * max_components> items;
  items.add(s.j);
  items.add(k);
  items.add(st.stoich[s.j][k]);
  items.add(s.sum);
  items.add(st.log_beta[s.j]);
  items.add(s.step);
  for (int c = 1; c <= n; ++c) items.add(st.total_conc[c]);
  for (int c = 1; c <= n; ++c) items.add(st.bound_in_solid[s.j][c]);
  rec::write_list(st.term, L, items.span());
}

// An infinite saturation would halve for ever: it takes the largest step there is.
void halve_to_limit(double& step) {
  if (std::isinf(step)) step = std::copysign(half_limit, step);
  while (std::fabs(step) > half_limit) step = step / 2;
}

void solve_again(State& st, Search& s) {
  solve_point(st);
  ++s.solves;
  saturation(st, s);
}

// A move takes a * amount of each component k out of solution. It never takes a dissolved
// total to zero or below: repeating the same amount while a solid stays oversaturated
// would otherwise drive a total negative, and the balances would have no solution.
double keep_totals_positive(const State& st, int j, double amount) {
  const int n = st.component_count - 1;
  for (int k = 1; k <= n; ++k) {
    const std::int32_t a = st.stoich[j][k];
    while (a * amount > 0 && !(st.total_conc[k] - a * amount > 0)) amount = amount / 2;
  }
  return amount;
}

void precipitate(State& st, Search& s, double log_tolerance, double step_tolerance) {
  const int n = st.component_count - 1;
  const int j = s.j;
  s.step = s.sat;
  halve_to_limit(s.step);
  if (std::fabs(s.sat) < log_tolerance) return;
  for (;;) {
    double limit = no_limit;
    for (int k = 1; k <= n; ++k) {
      if (st.stoich[j][k] == 0) continue;
      const double candidate = st.total_conc[k] * s.step;
      if (std::fabs(candidate) < std::fabs(limit)) limit = candidate;
    }
    const double amount = limit;
    for (;;) {
      const double move = keep_totals_positive(st, j, amount);
      for (int k = 1; k <= n; ++k) {
        st.total_conc[k] -= st.stoich[j][k] * move;
        st.bound_in_solid[j][k] += st.stoich[j][k] * move;
        if (st.trace_switch > 0) trace(st, s, k);
      }
      solve_again(st, s);
      if (std::fabs(s.sat) < log_tolerance) return;
      if (s.solves >= max_solves_per_solid) return;
      if (!((s.sat > 0 && s.step > 0) || (s.sat < 0 && s.step < 0))) break;
    }
    if (std::fabs(s.step) < step_tolerance) return;
    s.step = -s.step * reverse_factor;
  }
}

void dissolve(State& st, Search& s, double log_tolerance, double step_tolerance) {
  const int n = st.component_count - 1;
  const int j = s.j;
  bool holds = false;
  for (int k = 1; k <= n; ++k)
    if (st.stoich[j][k] != 0 && st.bound_in_solid[j][k] > 0) holds = true;
  if (!holds) return;
  s.step = -s.sat;
  halve_to_limit(s.step);
  if (std::fabs(s.sat) < log_tolerance) return;
  for (;;) {
    double limit = no_limit;
    for (;;) {
      // No more can dissolve than the solid holds.
      for (int k = 1; k <= n; ++k) {
        const std::int32_t a = st.stoich[j][k];
        if (a == 0) continue;
        double candidate = st.total_conc[k] * s.step;
        if (st.bound_in_solid[j][k] - a * candidate < 0) candidate = st.bound_in_solid[j][k] / a;
        if (std::fabs(candidate) < std::fabs(limit)) limit = candidate;
      }
      const double amount = limit;
      const double move = -keep_totals_positive(st, j, -amount);
      for (int k = 1; k <= n; ++k) {
        const std::int32_t a = st.stoich[j][k];
        if (a == 0) continue;
        st.total_conc[k] += a * move;
        st.bound_in_solid[j][k] -= a * move;
        if (st.trace_switch > 0) trace(st, s, k);
      }
      solve_again(st, s);
      if (std::fabs(s.sat) < log_tolerance) return;
      if (amount == 0) return;
      if (s.solves >= max_solves_per_solid) return;
      if (!((s.sat < 0 && s.step > 0) || (s.sat > 0 && s.step < 0))) break;
    }
    if (std::fabs(s.step) < step_tolerance) return;
    s.step = -s.step * reverse_factor;
  }
}

}  // namespace

void settle_solids(State& st) {
  static constexpr rec::Layout pass_record =
      rec::layout("(' PASS=',I3,' sum(PL-LBETA)=',1F9.5,1P,2X,(3E11.4))");
  static constexpr rec::Layout not_met = rec::layout("(' TOLERANCE TEST NOT MET IN',I5,' TRIES')");
  const double step_tolerance = st.step_tolerance == 0 ? default_step_tolerance : st.step_tolerance;
  const double log_tolerance = st.log_tolerance == 0 ? default_log_tolerance : st.log_tolerance;
  const int n = st.component_count - 1;
  const int first = st.species_count + 1, last = st.species_count + st.solid_count;
  int pass = 0;
  for (;;) {
    st.output_flag = 0;
    ++pass;
    for (int j = first; j <= last; ++j) {
      Search s;
      s.j = j;
      saturation(st, s);
      if (s.sat > 0)
        precipitate(st, s, log_tolerance, step_tolerance);
      else
        dissolve(st, s, log_tolerance, step_tolerance);
    }
    solve_point(st);
    double sum = 0;
    bool settled = true;
    for (int j = first; j <= last; ++j) {
      if (!present(st, j)) continue;
      Search s;
      s.j = j;
      saturation(st, s);
      sum += s.sat;
      if (std::fabs(s.sat) >= log_tolerance) settled = false;
    }
    rec::ItemList<2 + max_components> items;
    items.add(pass);
    items.add(sum);
    for (int k = 1; k <= n; ++k) items.add(st.total_conc[k]);
    rec::write_list(st.term, pass_record, items.span());
    if (pass > 25) {
      rec::write_list(st.term, not_met, {pass});
      break;
    }
    if (settled) break;
  }
  // A search that stepped back past what the solid held leaves a negative amount: shown as it
  // is, so that it cannot pass for a solid that never formed (nothing bound: 0).
  for (int j = first; j <= last; ++j) {
    if (!formed(st, j)) {
      st.species_conc[j] = 0;
      continue;
    }
    double amount = max_solid_amount;
    for (int k = 1; k <= n; ++k) {
      const std::int32_t a = st.stoich[j][k];
      if (a == 0) continue;
      const double v = st.bound_in_solid[j][k] / a;
      if (v < amount) amount = v;
    }
    st.species_conc[j] = amount;
  }
  st.output_flag = -1.0;
  solve_point(st);
}

}  // namespace fd
