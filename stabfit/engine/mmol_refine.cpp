// mmol_refine.cpp: the millimole refinement: its dialogue, the parabola searches on the
// millimoles, the automatic log beta refinements, the over-relaxation and the end messages.
#include "mmol_refine.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "compute_pass.h"
#include "parabola.h"
#include "prompt.h"
#include "reader.h"
#include "refine.h"

namespace stab {

namespace {

// clang-format off
constexpr rec::Layout heading   = rec::layout("(1X,A4,' REFINEMENT OF STOICHIOMETRY',/)");
constexpr rec::Layout caution   = rec::layout(
    "(' CAUTION: Refinement of stoichiometric parameters',' is usually',/,"
    "10X,'a highly questionable procedure and',' should be avoided!',/,/)");
constexpr rec::Layout component_row   = rec::layout("(1X,I2,1X,A8,F10.5,3X,' MMOLES')");
constexpr rec::Layout list_question   = rec::layout(R"((1X,' COMPONENT NUMBERS(7I2) ?',\))");
constexpr rec::Layout numbers_answer  = rec::layout("(7I2)");
constexpr rec::Layout increment_question = rec::layout(R"((1X,A4,' ENTER SMALL INCREMENT',\))");
constexpr rec::Layout increment_answer   = rec::layout("(F10.6)");
constexpr rec::Layout limit_question  = rec::layout(R"((1X,A4,'ENTER MAX # ITERATIONS(default',1I3,')',\))");
constexpr rec::Layout values_line     = rec::layout("(1X,8F10.6)");
constexpr rec::Layout values_over     = rec::layout("('+',8F10.6)");
constexpr rec::Layout relax_line      = rec::layout("(' ',8F10.6)");
constexpr rec::Layout refining_line   = rec::layout(
    "(1X,'Refining Beta(s)***************','*********************************',I6)");
constexpr rec::Layout sig_line        = rec::layout(
    "(1X,'SIG(  )=',F8.6,2X,6(F8.4,1X),/,(19X,F8.4,1X,F8.4,1X,F8.4,1X,F8.4,1X,F8.4,1X,F8.4,1X))");
constexpr rec::Layout limit_exceeded  = rec::layout("(' ITERATION LIMIT EXCEEDED')");
constexpr rec::Layout end_line        = rec::layout("(1X,A4,'*** END OF MMOLE REFINEMENT ***')");
// clang-format on

// This dialogue always rings the bell.
rec::Item bell() { return rec::alert16(7); }

// Over-relaxation factor and least improvement of an iteration (single-precision constants).
const double relaxation = static_cast<double>(0.66666f);
const double least_improvement = static_cast<double>(5.0e-7f);
constexpr int max_relaxation_steps = 11;

struct Work {
  int list[max_components + 1] = {};  // component numbers; the list ends at one not positive
  double step[max_components + 1] = {};
  double saved_mmol[max_components + 1] = {};
  double saved_log_beta[max_species + 1] = {};
  int iterations = 0;
  int stop = 0;
};

// The millimoles of every component and the fit, then the extra value if any.
void write_values(State& st, const rec::Layout& L, std::initializer_list<double> extra = {}) {
  rec::ItemList<max_components + 2> items;
  for (int k = 1; k <= st.component_count; ++k) items.add(st.total_mmol[k]);
  items.add(st.sigma_ph_fit);
  for (double v : extra) items.add(v);
  rec::write_list(st.terminal, L, items.span());
}

void derive_and_compute(State& st) {
  int derive_only = 1;
  read_data_file(st, derive_only);
  int mode = 0;
  compute_pass(st, mode);
}

// Numbers beyond the components cannot be refined: the list is asked again.
void ask_list(State& st, Work& w) {
  const rec::Target targets[] = {w.list[1], w.list[2], w.list[3], w.list[4],
                                 w.list[5], w.list[6], w.list[7]};
  const std::span<const rec::Target> fields(targets, static_cast<std::size_t>(st.component_count));
  for (;;) {
    for (int& c : w.list) c = 0;
    ask(st, list_question, {}, numbers_answer, fields, " COMPONENT NUMBERS(7I2) ?");
    bool in_range = true;
    for (int k = 1; k <= st.component_count && w.list[k] > 0; ++k)
      if (w.list[k] > st.component_count) in_range = false;
    if (in_range) return;
  }
}

// Point 3 of a search: the fit where the millimoles of c now stand.
void third_point(State& st, int c) {
  derive_and_compute(st);
  write_values(st, values_over);
  st.parab_parameter[3] = st.total_mmol[c];
  st.parab_sigma[3] = st.sigma_ph_fit;
}

// Line search on the millimoles of component c with step h (turned for good when the first
// step makes the fit worse): three points, the vertex of their parabola, and the window moved
// on while the vertex lies more than two steps ahead. A vertex that keeps running away (a
// parabola opening downwards, or a minimum behind the search) stops after as many shifts as the
// iteration limit; the best of the three points is taken then.
void search_component(State& st, Work& w, int k) {
  const int c = w.list[k];
  double h = w.step[k];
  st.parab_parameter[1] = st.total_mmol[c];
  st.parab_sigma[1] = st.sigma_ph_fit;

  st.total_mmol[c] = st.total_mmol[c] + h;
  derive_and_compute(st);
  write_values(st, values_line);
  st.parab_parameter[2] = st.total_mmol[c];
  st.parab_sigma[2] = st.sigma_ph_fit;

  if (st.parab_sigma[2] > st.parab_sigma[1]) {
    h = -h;
    w.step[k] = h;
    st.total_mmol[c] = st.total_mmol[c] + 2 * h;
  } else {
    st.total_mmol[c] = st.total_mmol[c] + h;
  }

  int shifts = 0;
  for (;;) {
    third_point(st, c);
    parabolic_minimum(st);
    if (!(std::fabs(st.total_mmol[c] - st.parab_minimum) > 2 * std::fabs(h))) break;
    if (shifts >= st.mmol_iteration_limit) {
      int best = 1;
      for (int p = 2; p <= 3; ++p)
        if (st.parab_sigma[p] < st.parab_sigma[best]) best = p;
      st.total_mmol[c] = st.parab_parameter[best];
      derive_and_compute(st);
      write_values(st, values_over);
      return;
    }
    ++shifts;
    st.parab_parameter[1] = st.parab_parameter[2];
    st.parab_sigma[1] = st.parab_sigma[2];
    st.parab_parameter[2] = st.parab_parameter[3];
    st.parab_sigma[2] = st.parab_sigma[3];
    st.total_mmol[c] = st.total_mmol[c] + h;
  }
  st.total_mmol[c] = st.parab_minimum;
  derive_and_compute(st);
  write_values(st, values_over);
}

void write_log_betas(State& st) {
  rec::ItemList<1 + max_species> items;
  items.add(st.sigma_ph_fit);
  for (int i = 1; i <= st.species_count; ++i) items.add(st.log_beta[i]);
  rec::write_list(st.terminal, sig_line, items.span());
}

// Pushes log betas and millimoles on in the direction the iteration moved them while that
// lowers the fit (the pushed millimoles act only from the next derive), then goes back to the
// values before the last push.
void over_relax(State& st, Work& w) {
  const int n = st.component_count;
  double sigma_before = st.sigma_ph_fit;
  int steps = 0;
  do {
    for (int i = 1; i <= st.species_count; ++i) {
      const double d = st.log_beta[i] - w.saved_log_beta[i];
      w.saved_log_beta[i] = st.log_beta[i];
      st.log_beta[i] = st.log_beta[i] + relaxation * d;
    }
    for (int j = 1; j <= n; ++j) {
      const double d = st.total_mmol[j] - w.saved_mmol[j];
      w.saved_mmol[j] = st.total_mmol[j];
      st.total_mmol[j] = st.total_mmol[j] + relaxation * d;
    }
    sigma_before = st.sigma_ph_fit;
    int mode = 0;
    compute_pass(st, mode);
    ++steps;
    write_values(st, relax_line, {static_cast<double>(steps)});
  } while (st.sigma_ph_fit < sigma_before && steps < max_relaxation_steps);

  for (int i = 1; i <= st.species_count; ++i) st.log_beta[i] = w.saved_log_beta[i];
  for (int j = 1; j <= n; ++j) st.total_mmol[j] = w.saved_mmol[j];
  st.sigma_ph_fit = sigma_before;
  write_values(st, values_line);
}

}  // namespace

bool refine_millimoles(State& st) {
  const int n = st.component_count;
  Work w;
  rec::write_list(st.terminal, heading, {bell()});
  rec::write_list(st.terminal, caution);
  for (int k = 1; k <= n; ++k)
    rec::write_list(st.terminal, component_row,
                    {k, std::string_view(st.component_name[k], name_len), st.total_mmol[k]});
  ask_list(st, w);
  double increment = 0;
  ask(st, increment_question, {bell()}, increment_answer, {increment}, "ENTER SMALL INCREMENT");
  if (increment == 0.0) return false;
  std::int32_t limit = 0;
  std::int32_t stop = 0;
  ask(st, limit_question, {bell(), st.mmol_iteration_limit}, numbers_answer, {limit, stop},
      "ENTER MAX # ITERATIONS");
  if (limit == 99) limit = 999;
  if (limit == 0) limit = 5;
  st.mmol_iteration_limit = limit;
  w.stop = stop;

  derive_and_compute(st);
  st.automatic_mode = 0;
  refine_log_beta(st);
  write_values(st, values_line);
  st.automatic_mode = 1;
  for (int k = 1; k <= n; ++k) w.step[k] = increment;
  for (int k = 1; k <= n; ++k) w.saved_mmol[k] = st.total_mmol[k];
  for (int i = 1; i <= st.species_count; ++i) w.saved_log_beta[i] = st.log_beta[i];

  double improvement = 0;
  do {
    const double sigma_start = st.sigma_ph_fit;
    for (int k = 1; k <= n && w.list[k] > 0; ++k) search_component(st, w, k);
    w.iterations = w.iterations + 1;
    rec::write_list(st.terminal, refining_line, {w.iterations});
    refine_log_beta(st);
    write_log_betas(st);
    rec::write_list(st.terminal, values_line);
    write_values(st, values_over, {sigma_start - st.sigma_ph_fit});
    over_relax(st, w);
    improvement = sigma_start - st.sigma_ph_fit;
  } while (w.iterations < st.mmol_iteration_limit && improvement >= least_improvement);

  if (w.iterations >= st.mmol_iteration_limit) rec::write_list(st.terminal, limit_exceeded);
  rec::write_list(st.terminal, end_line, {bell()});
  std::memcpy(st.mmol_adjusted_mark, "YES", 3);
  st.automatic_mode = 0;
  return w.stop == 1;
}

}  // namespace stab
