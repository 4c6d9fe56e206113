// refine.cpp: the log beta refinement: its questions, the item search (steps, reversals,
// parabolic jump), the SIG records, the scratch files after every cycle and the list of
// species that stay below one part per million.
#include "refine.h"

#include <array>
#include <cmath>
#include <string_view>
#include <utility>

#include "compute_pass.h"
#include "listing.h"
#include "prompt.h"
#include "report.h"
#include "scratch.h"

namespace stab {

namespace {

// clang-format off
constexpr rec::Layout first_question = rec::layout(
    R"((1X,A4,'CYCLES;ITEMS/CYCLE(99=repeat menu);[01]=ALL;[ITER LIMIT]','(4I2)? ',\))");
constexpr rec::Layout numbers_answer = rec::layout("(40I2)");
constexpr rec::Layout species_row    = rec::layout("(1X,I2,1X,F8.4,1X,8(I2,A9,1X))");
constexpr rec::Layout sigfit_line    = rec::layout("(10X,'SIGFIT=',F11.6)");
constexpr rec::Layout items_question = rec::layout(
    R"x((1X,A4,' ENTER "I" OF BETA AND COVARYING "I-S"(40I2)?'))x");
constexpr rec::Layout increment_question = rec::layout(R"((1X,A4,' ENTER INCREMENT ? ',\))");
constexpr rec::Layout increment_answer   = rec::layout("(F10.4)");
constexpr rec::Layout sig_record = rec::layout(
    "(1X,'SIG(',I2,')=',F8.6,2X,6(F8.4,A1),/,"
    "(19X,F8.4,A1,F8.4,A1,F8.4,A1,F8.4,A1,F8.4,A1,F8.4,A1))");
constexpr rec::Layout below_ppm = rec::layout("(' Less than 1 ppm:',1X,I2,1X,F8.4,1X,8(I2,A9,1X))");
// clang-format on

constexpr int repeat_items = 99;  // "items per cycle" answer that keeps the previous items
constexpr int max_step_limit = 18;

// The four numbers of the first question, as typed.
struct Answers {
  std::int32_t cycles = 0, items = 0, print = 0, step_limit = 0;
};

enum class SearchState { normal, after_parabola, after_double_reversal, after_triple_reversal };

// The working values of one refinement.
struct Work {
  int print = 0;
  double increment = 0;
  int n = 0;                             // step counter of the item searched last
  double s[max_sigma_history + 1] = {};  // fits at the positions of the current search
  bool moved[max_species + 1] = {};      // species moved by the latest step
};


// One species as the item dialogue and the list of minor species show it.
void write_species(State& st, const rec::Layout& L, int i) {
  rec::write_list(st.terminal, L, species_items(st, i).span());
}

// SIG(n)= the fit, then every log beta with "*" after the species that `moved` names (none when
// it is null).
void write_sig(State& st, int n, const bool* moved) {
  rec::ItemList<2 + 2 * max_species> items;
  items.add(n);
  items.add(st.sigma_ph_fit);
  for (int i = 1; i <= st.species_count; ++i) {
    items.add(st.log_beta[i]);
    items.add(moved && moved[i] ? "*" : " ");
  }
  rec::write_list(st.terminal, sig_record, items.span());
}

// Negative cycles could never be counted down, and the table holds 20 items: such answers ask
// the question again.
Answers ask_first_question(State& st) {
  for (;;) {
    Answers a;
    ask(st, first_question, {bell_of(st)}, numbers_answer,
        {a.cycles, a.items, a.print, a.step_limit},
        "CYCLES;ITEMS/CYCLE(99=repeat menu);[01]=ALL;[ITER LIMIT](4I2)?");
    if (a.cycles < 0) continue;
    if (a.items > max_items && a.items != repeat_items) continue;
    return a;
  }
}

// Items per cycle: 0 means one; a negative count runs none.
int items_per_cycle(const State& st) { return st.item_count == 0 ? 1 : st.item_count; }

// Reads the item lines into item_table: the species refined, then its covarying species. An
// unreadable line, or a species number beyond the model, asks again from the first item.
// False when an item starts with a number that is not positive: the refinement ends.
bool ask_items(State& st) {
  std::int32_t row[max_species + 1] = {};
  const std::size_t fields = static_cast<std::size_t>(st.species_count > 0 ? st.species_count : 1);
  rec::TargetList<max_species> targets;
  for (std::size_t p = 1; p <= fields; ++p) targets.add(row[p]);
  const std::span<const rec::Target> line = targets.span();
  const int count = items_per_cycle(st);
  for (;;) {
    rec::write_list(st.terminal, items_question, {bell_of(st)});
    bool restart = false;
    for (int m = 1; m <= count && !restart; ++m) {
      for (std::size_t p = 1; p <= fields; ++p) row[p] = 0;
      if (!read_answer(st, numbers_answer, line,
                       "ENTER \"I\" OF BETA AND COVARYING \"I-S\"(40I2)?")) {
        restart = true;
        continue;
      }
      if (row[1] <= 0) {
        for (std::size_t p = 1; p <= fields; ++p) st.item_table[m][p] = row[p];
        return false;
      }
      for (std::size_t p = 1; p <= fields; ++p)
        if (row[p] < 0 || row[p] > st.species_count) restart = true;
      if (!restart)
        for (std::size_t p = 1; p <= fields; ++p) st.item_table[m][p] = row[p];
    }
    if (!restart) return true;
  }
}

// Beyond ±2 the increment is cut to ±2. False when it is 0: the refinement ends.
bool ask_increment(State& st) {
  double v = 0;
  ask(st, increment_question, {bell_of(st)}, increment_answer, {v}, "ENTER INCREMENT ?");
  if (v > 2.0) v = 2.0;
  if (v < -2.0) v = -2.0;
  st.refine_increment = v;
  return v != 0.0;
}

// The questions that come when the first item starts. A step limit of -1 asks only for a new
// increment for the kept items; new items (fewer than 99 per cycle) are always asked, since
// starting the count afresh cleared the table.
bool ask_item_questions(State& st, const Answers& a) {
  if (a.items == repeat_items) {
    if (a.step_limit == -1) return ask_increment(st);
    return true;
  }
  for (int i = 1; i <= st.species_count; ++i) write_species(st, species_row, i);
  rec::write_list(st.terminal, sigfit_line, {st.sigma_ph_fit});
  if (!ask_items(st)) return false;
  st.refine_beta_index = st.item_table[1][1];
  st.refine_beta_start = st.log_beta[st.refine_beta_index];
  return ask_increment(st);
}

// Moves every species of item m by `amount` (a species listed twice moves twice), marking it.
void move_item(State& st, Work& w, int m, double amount) {
  for (int i = 1; i <= st.species_count; ++i) w.moved[i] = false;
  for (int p = 1; p <= st.species_count; ++p) {
    const int q = st.item_table[m][p];
    // A table kept from an earlier model may name species that no longer exist.
    if (q < 1 || q > st.species_count) continue;
    w.moved[q] = true;
    st.log_beta[q] = st.log_beta[q] + amount;
  }
}

// One-dimensional search for item m: steps of increment * f while the fit falls, a reversal
// when the first step does not help or the fit rises, a jump to the vertex of the parabola
// through the last three fits once the minimum is passed, then smaller steps from there. The
// group stays where the last step put it.
void search_item(State& st, Work& w, int m) {
  const double I = w.increment;
  double f = 1.0;
  double X = 0;  // the last parabolic jump, in steps
  int& n = w.n;
  double* s = w.s;
  n = 1;
  s[1] = st.sigma_ph_fit;
  SearchState state = SearchState::normal;

  for (;;) {
    move_item(st, w, m, I * f);
    const double before = st.sigma_ph_fit;
    int mode = 0;
    compute_pass(st, mode);
    if (st.sigma_ph_fit == before) return;
    n = n + 1;
    if (n > st.max_item_steps) return;
    s[n] = st.sigma_ph_fit;
    if (w.print > 0) write_sig(st, n, w.moved);

    bool from_vertex_test = false;  // skip the first-step test (after a triple reversal)
    if (state == SearchState::after_parabola) {
      f = f / X * 0.1;  // a tenth of the factor in use before the jump
      if (std::fabs(I * f) < 0.101) return;
      state = SearchState::normal;
    } else if (state == SearchState::after_triple_reversal) {
      state = SearchState::normal;
      f = f / 3;
      from_vertex_test = true;
    }
    if (!from_vertex_test) {
      if (n == 2) {
        if (s[1] > s[2]) continue;
        std::swap(s[1], s[2]);
        f = -2 * f;  // one increment on the other side of the start
        state = SearchState::after_double_reversal;
        continue;
      }
      if (state == SearchState::after_double_reversal) {
        state = SearchState::normal;
        f = f / 2;
      }
    }
    if (n < 3) continue;
    const double a = s[n - 2], b = s[n - 1], c = s[n];
    if (b > c && b < a) continue;  // still falling
    if (b < c && b < a) {
      // Minimum passed: the vertex of the parabola through the three fits, in steps from here.
      X = -0.5 * (a - 4 * b + 3 * c) / (a - 2 * b + c);
      // Fits too close to tell apart can leave no usable vertex; the group stays here.
      if (!std::isfinite(X) || X == 0.0) return;
      f = f * X;
      state = SearchState::after_parabola;
      n = 0;
      continue;
    }
    if (b < c && b > a) {
      // Rising: back three steps, one beyond the oldest position, and on the other way.
      std::swap(s[n], s[n - 2]);
      f = -3 * f;
      state = SearchState::after_triple_reversal;
      continue;
    }
  }
}

// Marks the species that reach a millionth of component 1 somewhere in the working range and
// lists the others.
void list_minor_species(State& st) {
  st.species_scan_only = 1;
  write_reports(st);
  for (int i = 1; i <= st.species_count; ++i)
    if (st.species_significant[i] == 0) write_species(st, below_ppm, i);
  st.species_scan_only = 0;
}

}  // namespace

void refine_log_beta(State& st) {
  const bool automatic = st.automatic_mode == 1;
  Answers a;
  if (automatic) {
    a = Answers{st.refine_cycles, repeat_items, st.refine_print, st.refine_step_limit};
  } else {
    a = ask_first_question(st);
    st.refine_cycles = a.cycles;
    st.refine_items = a.items;
    st.refine_print = a.print;
    st.refine_step_limit = a.step_limit;
  }
  const int cycles = a.cycles == 0 ? 1 : a.cycles;
  if (a.items != repeat_items) {
    st.item_count = a.items;
    for (int m = 1; m <= st.component_count; ++m)
      for (int p = 1; p <= max_species; ++p) st.item_table[m][p] = 0;
  }
  if (a.step_limit >= 1 && a.step_limit <= max_step_limit) st.max_item_steps = a.step_limit;

  Work w;
  w.print = a.print;
  bool questions_behind = false;
  int cycle = 0;
  do {
    for (int m = 1; m <= items_per_cycle(st); ++m) {
      if (!questions_behind && !ask_item_questions(st, a)) return;
      w.increment = st.refine_increment;
      search_item(st, w, m);
      questions_behind = true;
    }
    write_scratch_files(st);
    if (!automatic) write_sig(st, w.n, nullptr);
    cycle = cycle + 1;
  } while (cycle != cycles);

  if (!automatic) list_minor_species(st);
}

}  // namespace stab
