// mmol_search.cpp: the millimole search walks downhill in steps of the increment, reverses
// when the misfit rises, jumps to the vertex of a parabola once a minimum is bracketed and
// shrinks the step tenfold, until the step is at most 0.02 % of the millimoles.
#include "mmol_search.h"

#include <cmath>
#include <utility>

#include "support.h"

namespace acid {

namespace {

constexpr rec::Layout ask_increment = rec::layout("(' TYPE IN (a small!) MMOLE INCREMENT?')");
constexpr rec::Layout increment_answer = rec::layout("(F10.6)");
constexpr rec::Layout vertex_message = rec::layout("(/,/,'ir  x ',I5,F16.6,/,/)");
constexpr rec::Layout finish_message = rec::layout("(1X,A4,'END OF REFINEMENT',/)");

constexpr double tenth = single(0.1f);
constexpr double finish_fraction = single(0.0002f);  // of the millimoles

Stage take_step(State& st) {
  st.ligand_mmol =
      static_cast<float>(static_cast<double>(st.ligand_mmol) + st.mmol_increment * st.step_factor);
  return Stage::pass;
}

Stage finish(State& st) {
  rec::write_list(st.terminal, finish_message, {rec::alert32(bell)});
  st.command_code = 30;
  return Stage::pass;
}

}  // namespace

double vertex_offset(double s1, double s2, double s3) {
  return -0.5 * (s1 - 4 * s2 + 3 * s3) / (s1 - 2 * s2 + s3);
}

Stage start_mmol_search(State& st) {
  st.step_factor = 1;
  st.trial_index = 1;
  st.search_state = 0;
  st.trial_sigma[1] = st.sigma_h[st.iteration];
  rec::write_list(st.terminal, ask_increment);
  for (;;) {
    double inc = 0;
    rec::ReadStatus s = rec::read_list(st.keyboard, increment_answer, {inc});
    if (s == rec::ReadStatus::end_of_input) sup::input_ended("TYPE IN (a small!) MMOLE INCREMENT?");
    if (s == rec::ReadStatus::unreadable) {
      rec::write_list(st.terminal, ask_increment);
      continue;
    }
    if (inc == 0) continue;  // read again, without a prompt
    st.mmol_increment = inc;
    return take_step(st);
  }
}

Stage next_mmol_step(State& st) {
  st.trial_index += 1;
  if (st.trial_index > max_trials) return Stage::menu;
  const int t = st.trial_index;
  st.trial_sigma[t] = st.sigma_h[st.iteration];

  bool compare = false;
  if (st.search_state == 1) {
    // Just landed on a vertex: a tenth of the step used before the jump, same direction.
    st.step_factor = st.step_factor / st.vertex_offset * tenth;
    if (std::fabs(st.step_factor * st.mmol_increment) <=
        finish_fraction * static_cast<double>(st.ligand_mmol))
      return finish(st);
    st.search_state = 0;
  }
  if (st.search_state == -3) {
    st.search_state = 0;
    st.step_factor = st.step_factor / 3;
    compare = true;
  }
  if (!compare && t == 2) {
    if (st.trial_sigma[1] > st.trial_sigma[2]) return take_step(st);
    // Uphill at once: turn round; the next trial lies one step behind the start.
    std::swap(st.trial_sigma[1], st.trial_sigma[2]);
    st.step_factor = -2 * st.step_factor;
    st.search_state = -2;
    return take_step(st);
  }
  if (!compare && st.search_state == -2) {
    st.search_state = 0;
    st.step_factor = st.step_factor / 2;
    compare = true;
  }
  if (!compare && t < 3) return take_step(st);

  const double s1 = st.trial_sigma[t - 2], s2 = st.trial_sigma[t - 1], s3 = st.trial_sigma[t];
  if (s2 > s3 && s2 < s1) return take_step(st);  // still falling
  if (s2 < s3 && s2 < s1) {
    // Bracketed: jump to the vertex, which becomes trial 1 of a new stretch.
    st.vertex_offset = vertex_offset(s1, s2, s3);
    rec::write_list(st.terminal, vertex_message, {t, st.vertex_offset});
    st.step_factor = st.vertex_offset * st.step_factor;
    st.search_state = 1;
    st.trial_index = 0;
    return take_step(st);
  }
  if (s2 < s3 && s2 > s1) {
    // Rising: the next trial lies one step beyond the oldest of the three, the other way.
    std::swap(st.trial_sigma[t], st.trial_sigma[t - 2]);
    st.step_factor = -3 * st.step_factor;
    st.search_state = -3;
    return take_step(st);
  }
  return take_step(st);
}

}  // namespace acid
