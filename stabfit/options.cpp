// options.cpp: the options menu and its dialogues (point list ADD/DROP, working range, log beta
// values, millimoles, value entry, hydrogen apportioning, speed factor, bell).
#include "options.h"

#include <cmath>
#include <cstring>
#include <string_view>

#include "engine/compute_pass.h"
#include "engine/error_analysis.h"
#include "engine/mmol_refine.h"
#include "engine/parabola.h"
#include "listing.h"
#include "prompt.h"
#include "reader.h"
#include "scratch.h"
#include "units.h"

namespace stab {

namespace {

// clang-format off
constexpr rec::Layout menu_head = rec::layout("('     OPTIONS:')");
// Its four integer fields take, in the order options_menu passes them, the speed factor last
// chosen and the working range: first point, last point and step.
constexpr rec::Layout menu_top  = rec::layout(
    "(5X,'14=REMOVE OR ADD DATA',/,5X,'16=SILENT MODE(15=RESTORE)',/,5X,'17=SPEED FACTOR(',I2,')',"
    "/,5X,'18=POINTS(',3I3,')',/,5X,'19=BETA VALUES')");
// The A4 field takes the bell item, and the four F fields take base normality, excess acid
// millimoles, initial volume and pH correction, in that order.
constexpr rec::Layout menu_rest = rec::layout(
    R"((1X,A4,1X,'20=MILLIMOLES',/,5X,'21=NORMALITY BASE(',F9.5,')',/,)"
    R"(5X,'22=MILLIMOLES EXCESS ACID(',F9.5,')',/,5X,'23=INITIAL VOLUME(',F9.5,')',/,)"
    R"(5X,'24 (RETURN)=END OF CHANGES ?',/,5X,'25=PARABOLIC FUNCTION ?',/,)"
    R"(5X,'26=APPORTION REMAINDER HYDROGEN TO EXCESS ACID ?',/,)"
    R"(5X,'27=READ CURRENT LOG BETA VALUES ?',/,5X,'28=READ CURRENT MILLIMOLES ?',/,)"
    R"(5X,'29=CORRECTION ON PH CALCD(',F6.3,')? ',/,5X,'30=AUTOREFINE MILLIMOLES ?',/,)"
    R"(5X,'31=ERROR ANALYSIS ?',\))");
// Two characters, compared pair by pair by is(); the answer array is not NUL-terminated, so no
// string comparison is used on it.
constexpr rec::Layout code_answer = rec::layout("(A2)");
constexpr rec::Layout int2        = rec::layout("(I2)");
constexpr rec::Layout real10      = rec::layout("(F10.6)");
constexpr rec::Layout real16      = rec::layout("(F16.6)");

constexpr rec::Layout speed_prompt = rec::layout(R"((1X,A4,' ENTER SPEED FACTOR 1-5 or hit RETURN ',\))");

// early_build picks a three-field or a four-field question; the four-field one adds the
// three-column final point that working_range lets override the two-column one.
constexpr rec::Layout range_prompt = early_build
    ? rec::layout(R"((1X,A4,' INITIAL,FINAL(or -1),STEP (3I2)  or RETURN ',\))")
    : rec::layout(R"((1X,A4,' INITIAL,FINAL(or -1),STEP (3I2,I3)  or RETURN ',\))");
constexpr rec::Layout range_answer = early_build ? rec::layout("(3I2)") : rec::layout("(3I2,I3)");

constexpr rec::Layout species_row  = rec::layout("(1X,I2,F9.4,1X,8(I2,A9,1X))");
constexpr rec::Layout which_beta   = rec::layout(R"((1X,A4,'ENTER "I" OF LOG BETA TO BE CHANGED or RETURN ',\))");
constexpr rec::Layout new_beta     = rec::layout(R"((1X,A4,'ENTER NEW LOG BETA(',I2,')? ',\))");

constexpr rec::Layout mmol_row     = rec::layout("(1X,I2,1X,A8,F10.5,3X,'MMOLES')");
constexpr rec::Layout which_mmol   = rec::layout(R"((1X,A4,' TYPE IN "I" ? or RETURN ',\))");
// The component number is read as a real in two columns; millimoles keeps only its whole part.
constexpr rec::Layout mmol_index   = rec::layout("(F2.0)");
constexpr rec::Layout new_mmol     = rec::layout(R"((1X,A4,' TYPE IN MMC(',I2,')? ',\))");

constexpr rec::Layout value_prompt = rec::layout(R"((1X,A4,'NOW TYPE IN VALUE? ',\))");

constexpr rec::Layout apportion_prompt = rec::layout(R"((1X,A4,'ENTER COMPONENT # AND MULTIPLIER (2I2) ?',\))");
// Same field shapes as range_answer, but apportion_hydrogen passes only two targets, so only
// component and multiplier are stored.
constexpr rec::Layout apportion_answer = early_build ? rec::layout("(3I2)") : rec::layout("(3I2,I3)");
constexpr rec::Layout apportion_before = rec::layout("(1X,A4,A8,F10.5,'  AND EXCESS ACID ',F9.5,' CONVERTED TO')");
constexpr rec::Layout apportion_after  = rec::layout("(1X,A10,F10.5,'  AND EXCESS ACID ',F9.5)");

constexpr rec::Layout add_or_drop  = rec::layout(R"((1X,A4,'"1"=ADD  "-1"=DROP A POINT',\))");
constexpr rec::Layout list_head    = rec::layout("(1X,A4)");
constexpr rec::Layout list_empty   = rec::layout("(1X,A4,/,(5X,I10,2F8.3))");
constexpr rec::Layout list_row     = rec::layout("(5X,I10,2F8.3)");
constexpr rec::Layout drop_prompt  = rec::layout(R"((1X,A4,'REMOVE WHICH POINT("-1" RELIST  "0" RETURN)?',I2,\))");
constexpr rec::Layout add_prompt   = rec::layout(R"((1X,A4,' ADD IN FRONT OF WHICH POINT("-1" RELIST  "0" RETURN) ?',\))");
constexpr rec::Layout volume_prompt = rec::layout(R"((1X,A4,'VOLUME BASE ?',\))");
constexpr rec::Layout ph_prompt    = rec::layout(R"((1X,A4,'-LOG (H+) ?',\))");
constexpr rec::Layout tables_full  = rec::layout("(1X,'THE TABLES HOLD',I4,' POINTS: NO POINT ADDED')");
// clang-format on

bool is(const char* code, const char* text) { return code[0] == text[0] && code[1] == text[1]; }


// 17: a negative factor turns the solver's diagnostics on, above 6 off; 1 to 5 raise the
// species cut-off by that power of ten.
void speed_factor(State& st) {
  // v starts at 0, so answers of 0 and 6 fall in no branch and change only the shown value; for
  // example 3 sets the multiplier to 10^3 = 1000.
  std::int32_t v = 0;
  ask(st, speed_prompt, {bell_of(st)}, int2, {v}, "ENTER SPEED FACTOR 1-5 or hit RETURN");
  if (v < 0) st.diagnostics_off = 0;
  if (v > 6) st.diagnostics_off = 1;
  if (v >= 1 && v <= 5) st.speed_multiplier = std::pow(10.0, v);
  // The menu shows whatever was typed, so a negative answer shows there as negative although only
  // the diagnostics changed.
  st.speed_factor_shown = v;
}

// 18: zero or out-of-range fields keep their value; a three-digit final point in columns 7-9
// overrides columns 3-4; a final of -1 means the last point held.
void working_range(State& st) {
  std::int32_t a = 0, b = 0, c = 0, d = 0;
  if constexpr (early_build)
    ask(st, range_prompt, {bell_of(st)}, range_answer, {a, b, c},
        "INITIAL,FINAL(or -1),STEP (3I2)  or RETURN");
  else
    ask(st, range_prompt, {bell_of(st)}, range_answer, {a, b, c, d},
        "INITIAL,FINAL(or -1),STEP (3I2,I3)  or RETURN");
  // A positive three-column final replaces the two-column one before any range check; e.g. a=1,
  // b=0, c=2, d=120 with 150 points gives first 1, last 120, step 2.
  if (d > 0) b = d;
  if (a >= 1 && a <= st.point_count) st.first_point = a;
  // A final beyond point_count is ignored, not clipped, and first and last are never checked
  // against each other.
  if (b >= 1 && b <= st.point_count) st.last_point = b;
  if (c > 0) st.point_step = c;
  // Tested after the range checks, so a final of -1, or any negative final, selects the last point
  // held.
  if (b < 0) st.last_point = st.point_count;
}

void list_species(State& st) {
  for (int i = 1; i <= st.species_count; ++i) {
    rec::write_list(st.terminal, species_row, species_items(st, i).span());
  }
}

// 19: list, choose a species, type its new log beta (an empty answer stores 0), list again.
void beta_values(State& st) {
  // The outer loop relists all species after each change so the new value shows; the inner loop
  // asks again without relisting while the number is above species_count.
  for (;;) {
    list_species(st);
    std::int32_t i = 0;
    for (;;) {
      ask(st, which_beta, {bell_of(st)}, int2, {i},
          "ENTER \"I\" OF LOG BETA TO BE CHANGED or RETURN");
      // An empty answer reads as 0 and so leaves the dialogue.
      if (i < 1) return;
      if (i <= st.species_count) break;
    }
    // The answer goes straight into log_beta[i], so the typed value replaces the old one at once.
    ask(st, new_beta, {bell_of(st), i}, real10, {st.log_beta[i]}, "ENTER NEW LOG BETA");
  }
}

// 20: list, choose a component, type its millimoles (an empty answer stores 0), list again.
void millimoles(State& st) {
  for (;;) {
    for (int k = 1; k <= st.component_count; ++k)
      rec::write_list(st.terminal, mmol_row, {k, name_of(st, k), st.total_mmol[k]});
    double x = 0;
    ask(st, which_mmol, {bell_of(st)}, mmol_index, {x}, "TYPE IN \"I\" ? or RETURN");
    const int k = static_cast<int>(x);  // the whole part; two columns hold at most 99
    // Unlike beta_values, a number above the component count relists before asking again.
    if (k > st.component_count) continue;
    if (k <= 0) return;
    // Read straight into total_mmol[k]; the per-point totals built from it are derived again when
    // the menu is left.
    ask(st, new_mmol, {bell_of(st), k}, real10, {st.total_mmol[k]}, "TYPE IN MMC");
  }
}

// The value prompt of 21, 22, 23 and 29 reads into its field; after 26, 27 and 28 it only
// stays on the screen.
void value_entry(State& st, const char* code) {
  // Codes 26, 27 and 28 also come here and get no field, so the prompt is written but nothing is
  // read.
  double* field = is(code, "21")   ? &st.base_normality
                  : is(code, "22") ? &st.excess_acid_mmol
                  : is(code, "23") ? &st.initial_volume
                  : is(code, "29") ? &st.ph_correction
                                   : nullptr;
  if (!field) {
    rec::write_list(st.terminal, value_prompt, {bell_of(st)});
    return;
  }
  ask(st, value_prompt, {bell_of(st)}, real10, {*field}, "NOW TYPE IN VALUE?");
}

// 26: the part of the proton total that component c (times m) does not account for moves to
// the excess acid; their sum stays.
void apportion_hydrogen(State& st, const char* code) {
  // Both stay 0 after an empty answer, which skips the apportioning and only shows the value
  // prompt.
  std::int32_t c = 0, m = 0;
  ask(st, apportion_prompt, {bell_of(st)}, apportion_answer, {c, m},
      "ENTER COMPONENT # AND MULTIPLIER (2I2) ?");
  // The last component is the one whose totals derive() builds from the base and the excess acid,
  // so it plays the proton role here.
  const int h = st.component_count;
  // c must name another component, never the last one itself.
  if (c > 0 && c < h) {
    rec::write_list(st.terminal, apportion_before,
                    {bell_of(st), name_of(st, h), st.total_mmol[h], st.excess_acid_mmol});
    // Example: last component 2.0 mmol and excess acid 0.5 give sum 2.5; with component c at 1.0
    // mmol, m = 2 makes the last 2.0 and excess 0.5, and m = 1 makes it 1.0 and excess 1.5.
    const double sum = st.total_mmol[h] + st.excess_acid_mmol;
    st.total_mmol[h] = st.total_mmol[c] * static_cast<double>(m);
    // A multiplier of 0 stores a small positive amount instead of 0, and the excess acid takes the
    // rest of the sum.
    if (m == 0) st.total_mmol[h] = static_cast<double>(1e-5f);
    st.excess_acid_mmol = sum - st.total_mmol[h];
    rec::write_list(st.terminal, apportion_after,
                    {name_of(st, h), st.total_mmol[h], st.excess_acid_mmol});
  }
  // With code 26, value_entry only writes its prompt; nothing is read.
  value_entry(st, code);
}

void list_points(State& st) {
  // With no points, the empty-list layout is written with the bell item alone.
  if (st.point_count == 0) {
    rec::write_list(st.terminal, list_empty, {bell_of(st)});
    return;
  }
  rec::write_list(st.terminal, list_head, {bell_of(st)});
  for (int j = 1; j <= st.point_count; ++j)
    rec::write_list(st.terminal, list_row, {j, st.volume[j], st.ph[j]});
}

void drop_points(State& st) {
  for (;;) {
    list_points(st);
    std::int32_t p = 0;
    ask(st, drop_prompt, {bell_of(st)}, int2, {p},
        "REMOVE WHICH POINT(\"-1\" RELIST  \"0\" RETURN)?");
    // 0, or a number past the last point, ends the dialogue; a negative number relists.
    if (p == 0 || p > st.point_count) return;
    if (p < 0) continue;
    // Shifts every later point down one place over point p; e.g. dropping 3 of 5 moves 4 to 3 and
    // 5 to 4.
    for (int j = p; j <= st.point_count - 1; ++j) {
      st.volume[j] = st.volume[j + 1];
      st.ph[j] = st.ph[j + 1];
    }
    --st.point_count;
    // last_point drops on every removal, even one past the working range; first_point and
    // point_step stay.
    --st.last_point;
  }
}

// A new point may not repeat the volume or pH of the point it goes before or of the one
// before that.
void add_points(State& st) {
  for (;;) {
    list_points(st);
    std::int32_t p = 0;
    ask(st, add_prompt, {bell_of(st)}, int2, {p},
        "ADD IN FRONT OF WHICH POINT(\"-1\" RELIST  \"0\" RETURN) ?");
    // A point can only go in front of an existing one, so this dialogue never appends after the
    // last point.
    if (p == 0 || p > st.point_count) return;
    if (p < 0) continue;
    // Checked before the shift, which writes up to index point_count + 1, so that index stays
    // within the tables.
    if (st.point_count >= max_points) {
      rec::write_list(st.terminal, tables_full, {st.point_count});
      return;
    }
    // For the first point both checks compare with point 1 itself.
    const int q = p == 1 ? 1 : p - 1;
    double v = 0, h = 0;
    do {
      ask(st, volume_prompt, {bell_of(st)}, real16, {v}, "VOLUME BASE ?");
    } while (v == st.volume[p] || v == st.volume[q]);
    do {
      ask(st, ph_prompt, {bell_of(st)}, real16, {h}, "-LOG (H+) ?");
    } while (h == st.ph[p] || h == st.ph[q]);
    // Walks down from the end so no value is overwritten before it moves; e.g. adding in front of
    // 2 of 4 moves 4 to 5, 3 to 4 and 2 to 3.
    for (int j = st.point_count; j >= p; --j) {
      st.volume[j + 1] = st.volume[j];
      st.ph[j + 1] = st.ph[j];
    }
    st.volume[p] = v;
    st.ph[p] = h;
    ++st.point_count;
    // last_point grows with every insertion, wherever the new point goes.
    ++st.last_point;
  }
}

// 14: only 1 (ADD) or -1 (DROP) lead on. Afterwards the tables are derived again and the curve
// recomputed with fresh weights.
void point_dialog(State& st) {
  std::int32_t a = 0;
  // Any other answer, an empty one (read as 0) included, asks again.
  do {
    ask(st, add_or_drop, {bell_of(st)}, int2, {a}, "\"1\"=ADD  \"-1\"=DROP A POINT");
  } while (a != 1 && a != -1);
  if (a == 1)
    add_points(st);
  else
    drop_points(st);
  // A nonzero mode makes read_data_file only derive the tables from the state, without reopening
  // the file; the mode is passed by reference, hence the variable.
  int derive_only = 1;
  read_data_file(st, derive_only);
  // compute_pass also takes its mode by reference, hence the named variable.
  int mode = -2;
  compute_pass(st, mode);
}

}  // namespace

void options_menu(State& st) {
  // Set on every entry, so a negative speed factor turns diagnostics on only until the menu is
  // opened again.
  st.diagnostics_off = 1;
  for (;;) {
    rec::write_list(st.terminal, menu_head);
    rec::write_list(st.terminal, menu_top,
                    {st.speed_factor_shown, st.first_point, st.last_point, st.point_step});
    rec::write_list(
        st.terminal, menu_rest,
        {bell_of(st), st.base_normality, st.excess_acid_mmol, st.initial_volume, st.ph_correction});
    char code[2] = {' ', ' '};
    read_answer(st, code_answer, {rec::Target(code, 2)}, "OPTIONS");
    // Blank, 24 or 63 leave; before returning, the per-point tables are derived again from the
    // amounts, volumes and constants as they now stand.
    if (is(code, "  ") || is(code, "24") || is(code, "63")) {
      int derive_only = 1;
      read_data_file(st, derive_only);
      return;
    }
    // A code not listed below does nothing, and the menu is written again.
    if (is(code, "14"))
      point_dialog(st);
    else if (is(code, "15"))
      st.bell = 7;
    else if (is(code, "16"))
      st.bell = 0;
    else if (is(code, "17"))
      speed_factor(st);
    else if (is(code, "18"))
      working_range(st);
    else if (is(code, "19"))
      beta_values(st);
    else if (is(code, "20"))
      millimoles(st);
    else if (is(code, "21") || is(code, "22") || is(code, "23") || is(code, "29"))
      value_entry(st, code);
    else if (is(code, "26"))
      apportion_hydrogen(st, code);
    else if (is(code, "27")) {
      // The kept log beta values are read back; the value prompt after it is only displayed.
      read_log_beta_file(st);
      value_entry(st, code);
    } else if (is(code, "28")) {
      read_mmol_file(st);
      value_entry(st, code);
    } else if (is(code, "25")) {
      parabolic_minimum(st);
    } else if (is(code, "30")) {
      // A true result from refine_millimoles ends the program here.
      if (refine_millimoles(st)) stop_program(st);
    } else if (is(code, "31")) {
      error_analysis(st);
    }
  }
}

}  // namespace stab
