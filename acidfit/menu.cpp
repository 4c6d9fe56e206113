// menu.cpp: the output choice after a report, the options menu with its codes, the manual
// change of constants and the working range.
#include "menu.h"

#include <cmath>
#include <cstdio>

#include "support.h"

namespace acid {

namespace {

// clang-format off
constexpr rec::Layout output_prompt = rec::layout("(/,1X,'5=TERMINAL 1=DISK 0=OPTIONS ?')");
constexpr rec::Layout menu_first = rec::layout(
    "('1',/,' TYPE \"13\" FOR PROGRAM STOP',/,' TYPE \"14\" FOR MANUAL LOGK CHANGE',/,"
    "' TYPE \"15\" FOR REFINEMENT',/,' TYPE \"16\" FOR NUMBER OF POINTS (',3I3,')',/,"
    "' TYPE \"17\" FOR CONVERGENCE (',F7.5,')',/,' TYPE \"18\" FOR TOP OF PROGRAM ',/,"
    "' TYPE \"19\" FOR NEW ITERATION LIMIT (',I3,') ',/,"
    "'           (if N<99 then N will be done)',/,' TYPE \"20\" FOR NEW MILLIMOLES (',F8.5,')',/,"
    "' TYPE \"21\" FOR NEW NORMALITY BASE (',F8.5,') ')");
constexpr rec::Layout menu_second = rec::layout(
    "(' TYPE \"22\" FOR NEW INITIAL VOLUME (',F6.2,')  ',/,"
    "' TYPE \"23\" FOR NEW PCT CO2 IN BASE (',F5.2,') ',/,"
    "' TYPE \"24\" FOR NEW PH CORRECTION (',F6.3,')    ',/,"
    "' TYPE \"25\" FOR NEW KW (',F7.3,')              ',/,"
    "' TYPE \"26\" FOR NEW MMOLES ACID (',F9.5,')     ',/,"
    "' TYPE \"29\" FOR NEW DISCARD FACTOR (',F7.4,')  ',/,' TYPE \"30\" TO CONTINUE',/,'?\?\?')");
constexpr rec::Layout new_value_prompt = rec::layout("(1X,' NOW TYPE IN NEW VALUE(F10.6) ?')");
constexpr rec::Layout constant_value = rec::layout("(' LOGK(',I2,')=',F9.4)");
constexpr rec::Layout ask_constant_number = rec::layout("(1X,A4,'ENTER I=?')");
constexpr rec::Layout ask_constant_value = rec::layout("(1X,'LOGK(',I2,')=?',A4)");
constexpr rec::Layout ask_range = rec::layout("(1X,A2,'IIN,IFINAL,ISTEP(I2,I3,I2)?')");
constexpr rec::Layout stop_message = rec::layout("(1X,'Stop - Program terminated.')");

constexpr rec::Layout code_answer = rec::layout("(I2)");
constexpr rec::Layout menu_answer = rec::layout("(F2.0)");
constexpr rec::Layout real_answer = rec::layout("(F10.6)");
constexpr rec::Layout range_answer = rec::layout("(I2,I3,I2)");
// clang-format on

// Reads from the keyboard; the end of input is fatal, naming the question.
rec::ReadStatus read_keyboard(State& st, const rec::Layout& form,
                              std::initializer_list<rec::Target> targets, const char* question) {
  rec::ReadStatus s = rec::read_list(st.keyboard, form, targets);
  // Only the end of input is handled here; an unreadable answer goes back to the caller, and every
  // caller in this file then prompts or reads again.
  if (s == rec::ReadStatus::end_of_input) sup::input_ended(question);
  return s;
}

// Asks for a new value until one is read that `accept` takes.
template <typename Accept>
double ask_new_value(State& st, Accept&& accept) {
  // Both an unreadable line and a value that `accept` refuses lead to the prompt again; only the
  // end of input leaves, by the fatal path in read_keyboard.
  for (;;) {
    rec::write_list(st.terminal, new_value_prompt);
    double v = 0;
    if (read_keyboard(st, real_answer, {v}, "NOW TYPE IN NEW VALUE(F10.6) ?") ==
            rec::ReadStatus::ok &&
        accept(v))
      return v;
  }
}

// Reads into a float because the millimoles, the normality and the excess acid are
// single-precision; refuse_zero is set only for the millimoles (code 20).
float ask_new_single(State& st, bool refuse_zero) {
  for (;;) {
    rec::write_list(st.terminal, new_value_prompt);
    float v = 0;
    if (read_keyboard(st, real_answer, {v}, "NOW TYPE IN NEW VALUE(F10.6) ?") ==
            rec::ReadStatus::ok &&
        !(refuse_zero && v == 0))
      return v;
  }
}

// show_menu passes its values in the order the two layouts consume them: three integers for first
// point, last point and step, then the convergence, the iteration limit, the millimoles and the
// normality; menu_second takes the next six.
void show_menu(State& st) {
  rec::write_list(st.terminal, menu_first,
                  {st.first_point, st.last_point, st.point_step, st.convergence, st.iteration_limit,
                   st.ligand_mmol, st.base_normality});
  rec::write_list(st.terminal, menu_second,
                  {st.initial_volume, st.co2_percent, st.ph_correction, st.pkw, st.excess_acid_mmol,
                   st.discard_fraction});
}

// Code 14: edit constants one at a time; a number below 1 leaves.
void manual_change(State& st) {
  // Edits log_k in place; after each value all constants are listed again. Code 14 then goes
  // straight to the iterations, so these values are used without new first estimates.
  for (;;) {
    for (int j = 1; j <= st.step_count; ++j)
      rec::write_list(st.terminal, constant_value, {j, st.log_k[j]});
    std::int32_t j = 0;
    for (;;) {
      rec::write_list(st.terminal, ask_constant_number, {rec::alert32(bell)});
      rec::ReadStatus s = read_keyboard(st, code_answer, {j}, "ENTER I=?");
      // A number beyond the constants is read again without a prompt.
      while (s == rec::ReadStatus::ok && j > st.step_count)
        s = read_keyboard(st, code_answer, {j}, "ENTER I=?");
      if (s == rec::ReadStatus::ok) break;
    }
    // A zero or negative number ends the editing; numbers above step_count never reach here.
    if (j < 1) return;
    for (;;) {
      rec::write_list(st.terminal, ask_constant_value, {j, rec::alert32(bell)});
      float v = 0;
      char question[16];
      std::snprintf(question, sizeof question, "LOGK(%2d)=?", j);
      // A value of 0 is stored but asked for again, so the loop leaves only when constant j holds
      // a non-zero value.
      if (read_keyboard(st, real_answer, {v}, question) != rec::ReadStatus::ok) continue;
      st.log_k[j] = v;
      if (v != 0) break;
    }
  }
}

// Code 16: a new working range. 0 takes the default of each field; a negative field, or a
// first point beyond the last, asks again.
void working_range(State& st) {
  for (;;) {
    rec::write_list(st.terminal, ask_range, {rec::alert32(bell)});
    std::int32_t first = 0, last = 0, step = 0;
    if (read_keyboard(st, range_answer, {first, last, step}, "IIN,IFINAL,ISTEP(I2,I3,I2)?") !=
        rec::ReadStatus::ok)
      continue;
    // Example with 40 points: "0 50 0" becomes 1, 40, 1 and gives range_count 40; " 5 20 3" gives
    // (20-5)/3+1 = 6 points: 5, 8, 11, 14, 17, 20.
    if (first < 0 || last < 0 || step < 0) continue;
    if (first == 0) first = 1;
    if (last == 0 || last > st.point_count) last = st.point_count;
    if (step == 0) step = 1;
    if (first > last) continue;
    st.first_point = first;
    st.last_point = last;
    st.point_step = step;
    st.range_count = (last - first) / step + 1;
    return;
  }
}

}  // namespace

Stage output_choice(State& st) {
  // Cleared on every entry, so a "5" after an earlier "1" writes on the terminal.
  st.report_to_file = false;
  for (;;) {
    rec::write_list(st.terminal, output_prompt);
    std::int32_t answer = 0;
    if (read_keyboard(st, code_answer, {answer}, "5=TERMINAL 1=DISK 0=OPTIONS ?") !=
        rec::ReadStatus::ok)
      continue;
    switch (answer) {
      // Both answers go back to the header step, which writes the header again and recomputes the
      // carbonate constants.
      case 1: st.report_to_file = true; return Stage::header;
      case 5: return Stage::header;
      case 0:
        // A correction already applied stays in the data; the next pass must not add it again.
        st.ph_correction = 0;
        return Stage::menu;
      default: break;
    }
  }
}

Stage options_menu(State& st) {
  for (;;) {
    show_menu(st);
    double typed = 0;
    if (read_keyboard(st, menu_answer, {typed}, "the options menu") != rec::ReadStatus::ok)
      continue;
    // The answer is truncated toward zero; for example, -1 gives -1, which the range test rejects,
    // and the menu is shown again.
    int code = static_cast<int>(std::trunc(typed));  // two columns: at most 99 in size
    if (code == 0) code = 30;
    if (code < 13 || code > 30 || code == 27 || code == 28) continue;
    // Set before the switch because later steps read it: codes 15 and 30 can make start_pass skip
    // rereading the data, and 15 makes header_step skip the header.
    st.command_code = code;
    switch (code) {
      case 13: rec::write_list(st.terminal, stop_message); return Stage::stop;
      case 14:
        manual_change(st);
        // With code 14, loop_ends stops the loop at the first test after the first iteration when
        // iteration_limit is at least 99.
        st.report_to_file = false;
        st.command_code = 14;
        return Stage::iterate;
      case 15: return Stage::search_start;
      // The continue skips the reset below, so command_code stays 16 until another code is chosen.
      case 16: working_range(st); continue;
      case 18: return Stage::top;
      case 30: return Stage::pass;
      case 17: st.convergence = ask_new_value(st, [](double) { return true; }); break;
      case 19: {
        // The per-iteration tables hold 191 entries: one more than the largest limit.
        double v = ask_new_value(
            st, [](double x) { return x <= max_iteration_limit && x > -2147483648.0; });
        // The bound above INT32 minimum keeps the truncated value within std::int32_t.
        st.iteration_limit = static_cast<std::int32_t>(std::trunc(v));
        break;
      }
      case 20: st.ligand_mmol = ask_new_single(st, true); break;
      case 21: st.base_normality = ask_new_single(st, false); break;
      case 22: st.initial_volume = ask_new_value(st, [](double x) { return x != 0; }); break;
      case 23: st.co2_percent = ask_new_value(st, [](double) { return true; }); break;
      case 24: st.ph_correction = ask_new_value(st, [](double) { return true; }); break;
      case 25: st.pkw = ask_new_value(st, [](double) { return true; }); break;
      case 26: st.excess_acid_mmol = ask_new_single(st, false); break;
      case 29: st.discard_fraction = ask_new_value(st, [](double) { return true; }); break;
      default: break;
    }
    // Value changes leave code 10, so start_pass rereads the data file and header_step writes the
    // header on the next pass.
    st.command_code = 10;
  }
}

}  // namespace acid
