// report.cpp: the report writer: its dialogue, the four reports, the pacing of long lists and
// the species computation shared with the scan for significant species.
#include "report.h"

#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string_view>
#include <thread>
#include <utility>

#include "listing.h"
#include "prompt.h"
#include "support.h"

namespace stab {

namespace {

// clang-format off
constexpr rec::Layout destination_prompt = rec::layout(R"((1X,A4,'5=TERMINAL   1=DISK   0=RETURN ? ',\))");
// The trailing backslash keeps the answer on the prompt's line; the leading A4 takes the bell
// word.
constexpr rec::Layout report_prompt = rec::layout(R"((1X,A4,'1=DATA   2=A-VALUES   3=SPECIES   4=RESULTS ? ',\))");
// Every one-digit menu answer is read as a single character and compared as text.
constexpr rec::Layout one_char = rec::layout("(A1)");

// A2 takes the header word, then the 80-character title as twenty A4 groups, matching the loop in
// data_report.
constexpr rec::Layout data_head   = rec::layout("(A2,10X,'Program STABFIT vers.10/10/91',/,/,10X,80A4)");
// The date is written in the order month, day, year.
constexpr rec::Layout data_date   = rec::layout("(10X,'DATE AND TIME',7X,I2.2,'-',I2.2,'-',I4.4,5X,I2.2,':',I2.2)");
constexpr rec::Layout data_values = rec::layout(
    "(10X,'INITIAL VOLUME',16X,F10.5,/,10X,'NORMALITY OF BASE',13X,F10.5,/,"
    "10X,'MILLIMOLES ACID',15X,F10.5,/,10X,'NUMBER DATA POINTS',12X,I10,/,"
    "10X,'PH CORR. INCLUDED',13X,F10.3,/)");
constexpr rec::Layout data_components = rec::layout("(1X,' COMPONENTS:')");
constexpr rec::Layout data_component  = rec::layout("(1X,I9,A9,F11.5,'  MILLIMOLES')");
constexpr rec::Layout data_adjusted   = rec::layout("('  NOTE: millimoles were adjusted')");
constexpr rec::Layout data_species    = rec::layout("(/,'  SPECIES:',/,4X,'LOG BETA')");
constexpr rec::Layout data_species_row = rec::layout("(1X,I2,1X,F9.4,1X,8(I3,1X,A8))");
constexpr rec::Layout data_sigma      = rec::layout("(/,10X,'SIGMA PH FIT=',F10.6)");
constexpr rec::Layout data_diff_head  = rec::layout(
    "(/,' DIFFERENCE TABLE: DIFF=LOGBETA(I)-LOGBETA(I-1)',/,1X,' I','      DIFF',5X,'ERROR')");
constexpr rec::Layout data_diff_row   = rec::layout("(1X,I2,2F10.4)");
constexpr rec::Layout closing         = rec::layout("(1X,/)");

// After VB and PH, each component adds the letter A and its number, so the columns read A1, A2 and
// so on.
constexpr rec::Layout a_head = rec::layout("(A2,/,8X,'VB',7X,'PH',9(7X,A1,I1))");
// Thirteen fields cover the volume, the pH and up to seven a-values.
constexpr rec::Layout a_row  = rec::layout("(1X,13F9.3)");

constexpr rec::Layout results_head  = rec::layout("(A2,/,15X,'VB',9X,'A',8X,'PH',4X,'PHCALC',6X,'DIFF')");
constexpr rec::Layout results_row   = rec::layout("(1X,I3,3X,5F10.3)");
constexpr rec::Layout results_sigma = rec::layout("(/,10X,'SIGMA PH FIT=',F10.6)");

constexpr rec::Layout mode_prompt = rec::layout(R"((1X,A4,' 1=INDIVIDUAL SPECIES MODE',' 2=PERCENTAGE SPECIES MODE ? ',\))");
constexpr rec::Layout selection_prompt = rec::layout("(1X,A4,' ENTER INDIVIDUAL SPECIES (40I2)')");
constexpr rec::Layout selection_answer = rec::layout("(40I2)");
constexpr rec::Layout percent_prompt = rec::layout(R"((1X,A4,' MINIMUM PER CENT ? ',\))");
constexpr rec::Layout percent_answer = rec::layout("(F8.3)");
constexpr rec::Layout range_prompt = rec::layout(R"((1X,A4,'N1,N2(-1),NSTEP? (3I2)? ',\))");
constexpr rec::Layout species_head = rec::layout("(A2,/,3X,'#',1X,'LOG BETA',5X,'MOLARITY',6X,'%')");
constexpr rec::Layout species_ph   = rec::layout("(' pH=',F7.3,'(',1I3,')')");
// 1P scales the E field for the molarity; 0P restores the scale so the percentage that follows is
// not multiplied by ten.
constexpr rec::Layout species_row  = rec::layout("(1X,I3,2X,F7.3,2X,1P,E11.3,0P,F7.2,1X,7(I2,1X,A7))");
// clang-format on

// The report header word: the 16-bit integer 12 written with A2, a form feed and a NUL, so that
// every report starts a new page on a printer.
rec::Item header_word() { return rec::alert16(12); }

// One millionth of component 1 marks a species as significant (a single-precision constant).
const double significance = static_cast<double>(1e-6f);

// Long lists scroll at a readable speed on a terminal; into a file or a pipe they do not wait.
void pace() {
  // The early build never pauses.
  if constexpr (early_build) return;
  // Static, so the terminal test runs once per run rather than once per row.
  static const bool on_terminal = isatty(STDOUT_FILENO) == 1;
  if (on_terminal) std::this_thread::sleep_for(std::chrono::milliseconds(20));
}


// The species range and dialogue values of one SPECIES report.
struct SpeciesRequest {
  bool scan = false;  // only mark significant species
  bool percentage = false;
  // Set from the percentage answer against component 1's total concentration at point 1.
  double threshold = 0;  // mol/L
  // Points n1, n1+nstep, ... not beyond n2.
  int n1 = 0, n2 = 0, nstep = 1;
};

// Linear scan of the 40 entries; cleared entries are 0 and match no species, since species count
// from 1.
bool selected(const State& st, int i) {
  for (int s = 1; s <= max_selection; ++s)
    if (st.species_selection[s] == i) return true;
  return false;
}

// Species concentrations from the stored free concentrations at the requested points. Points
// outside the data or without positive free concentrations (never solved) are skipped.
void species_points(State& st, rec::Out& out, const SpeciesRequest& q) {
  const int n = st.component_count;
  // Worked example: n1=1, n2=10, nstep=3 gives (10+3-1)/3 = 4, so points 1, 4, 7 and 10. When n2
  // is below n1 the count is 0 or less and nothing runs.
  const int count = (q.n2 + q.nstep - q.n1) / q.nstep;
  for (int c = 0; c < count; ++c) {
    const int j = q.n1 + c * q.nstep;
    if (j < 1 || j > st.point_count) continue;
    bool solved = true;
    // The negated test also treats a NaN free concentration as unsolved.
    for (int k = 1; k <= n; ++k)
      if (!(st.free_conc[j][k] > 0)) solved = false;
    if (!solved) continue;

    // Worked example: total 0.002 mol/L gives a cut of 2e-9 mol/L.
    const double cut = st.total_conc[j][1] * significance;
    double L[max_components + 1];
    // Logarithms are taken once per point; this is valid because every free concentration was
    // checked positive.
    for (int k = 1; k <= n; ++k) L[k] = std::log10(st.free_conc[j][k]);
    for (int i = 1; i <= st.species_count; ++i) {
      double s = st.log_beta[i];
      // log c_i = log beta_i + sum over k of stoich[i][k]·log free_k; for example 9.57 + 1·(-9) +
      // 1·(-3) gives c = 10^-2.43.
      for (int k = 1; k <= n; ++k) s = s + static_cast<double>(st.stoich[i][k]) * L[k];
      st.species_conc[i] = std::pow(10.0, s);
      // The flag only ever goes from 0 to 1 here, so a species significant at any point stays
      // marked until write_reports clears the flags.
      if (st.species_significant[i] != 1 && st.species_conc[i] > cut) st.species_significant[i] = 1;
    }
    // The scan computes and marks, but prints nothing.
    if (q.scan) continue;

    rec::write_list(out, species_ph, {st.ph[j], j});
    for (int i = 1; i <= st.species_count; ++i) {
      // Percentage mode lists every species that meets the threshold; individual mode lists only
      // the selected ones.
      if (!q.percentage && !selected(st, i)) continue;
      // The negated form also drops NaN concentrations.
      if (!(st.species_conc[i] >= q.threshold)) continue;
      rec::ItemList<4 + 2 * max_components> items;
      items.add(i);
      items.add(st.log_beta[i]);
      items.add(st.species_conc[i]);
      // The percentage is relative to component 1's total at this point, although the threshold
      // was fixed from point 1.
      items.add(st.species_conc[i] * 100 / st.total_conc[j][1]);
      for (int k = 1; k <= n; ++k) {
        items.add(st.stoich[i][k]);
        items.add(name_of(st, k, 7));
      }
      rec::write_list(out, species_row, items.span());
    }
  }
}

void species_report(State& st, rec::Out& out) {
  SpeciesRequest q;
  const rec::Item bell = rec::alert16(st.bell);
  for (;;) {
    // Cleared on each call, so selection slots not filled by this answer match nothing.
    for (int s = 1; s <= max_selection; ++s) st.species_selection[s] = 0;
    char mode[1] = {' '};
    ask(st, mode_prompt, {bell}, one_char, {rec::Target(mode, 1)},
        "1=INDIVIDUAL SPECIES MODE 2=PERCENTAGE SPECIES MODE ?");
    if (mode[0] == '1' || mode[0] == '2') {
      q.percentage = mode[0] == '2';
      break;
    }
  }
  if (!q.percentage) {
    rec::TargetList<max_selection> targets;
    // Only as many targets as there are species, at most 40, are filled from the (40I2) answer.
    for (int s = 1; s <= max_selection && s <= st.species_count; ++s)
      targets.add(st.species_selection[s]);
    const rec::Item prompt_items[] = {bell};
    ask(st, selection_prompt, prompt_items, selection_answer, targets.span(),
        "ENTER INDIVIDUAL SPECIES (40I2)");
  }
  double percent = 0;
  ask(st, percent_prompt, {bell}, percent_answer, {percent}, "MINIMUM PER CENT ?");
  // Worked example: total 0.002 mol/L and 1 % give 2e-5 mol/L; 0 % lets every non-negative
  // concentration through.
  q.threshold = st.total_conc[1][1] * percent / 100;
  for (;;) {
    std::int32_t n1 = 0, n2 = 0, nstep = 0;
    // The (40I2) layout is reused; only its first three fields are taken.
    ask(st, range_prompt, {bell}, selection_answer, {n1, n2, nstep}, "N1,N2(-1),NSTEP? (3I2)?");
    if (nstep == 0) nstep = 1;
    // An n1 before the working range or an n2 after it asks again; -1 passes this test and is then
    // replaced by the last point.
    if (n1 < st.first_point || n2 > st.last_point) continue;
    // Worked example: range 1..40 and answer 1, -1, 5 give n2=40 and points 1, 6, ..., 36.
    if (n2 == -1) n2 = st.last_point;
    q.n1 = n1;
    q.n2 = n2;
    q.nstep = nstep;
    break;
  }
  rec::write_list(out, species_head, {header_word()});
  species_points(st, out, q);
}

void data_report(State& st, rec::Out& out, const sup::Stamp& now) {
  {
    rec::ItemList<21> items;
    items.add(header_word());
    // The title has no terminator; it is cut into twenty 4-character views.
    for (int g = 0; g < 20; ++g) items.add(std::string_view(st.title + 4 * g, 4));
    rec::write_list(out, data_head, items.span());
  }
  rec::write_list(out, data_date, {now.month, now.day, now.year, now.hour, now.minute});
  rec::write_list(out, data_values,
                  {st.initial_volume, st.base_normality, st.excess_acid_mmol, st.point_count,
                   st.ph_correction});
  rec::write_list(out, data_components);
  for (int k = 1; k <= st.component_count; ++k)
    rec::write_list(out, data_component, {k, name_of(st, k), st.total_mmol[k]});
  // The note goes only to the disk report, and only when the three-byte mark reads YES.
  if (!out.terminal && std::memcmp(st.mmol_adjusted_mark, "YES", 3) == 0)
    rec::write_list(out, data_adjusted);
  rec::write_list(out, data_species);
  for (int i = 1; i <= st.species_count; ++i) {
    pace();
    rec::write_list(out, data_species_row, species_items(st, i).span());
  }
  rec::write_list(out, data_sigma, {st.sigma_ph_fit});
  rec::write_list(out, data_diff_head);
  for (int i = 1; i <= st.species_count; ++i) {
    pace();
    // The first row shows log beta 1 itself and later rows show the step; for example 9.57 and
    // then 2.35-9.57 = -7.22.
    const double diff = i == 1 ? st.log_beta[1] : st.log_beta[i] - st.log_beta[i - 1];
    rec::write_list(out, data_diff_row, {i, diff, st.log_beta_error[i]});
  }
  rec::write_list(out, closing);
}

// The working range's points, as the A-VALUES and RESULTS rows count them.
int range_rows(const State& st) {
  // A step below 1 yields no rows and also avoids dividing by zero.
  if (st.point_step < 1) return 0;
  // Worked example: 1..221 with step 2 gives (221-1+2)/2 = 111 rows, for points 1, 3, ..., 221.
  return (st.last_point - st.first_point + st.point_step) / st.point_step;
}

void a_values_report(State& st, rec::Out& out) {
  {
    rec::ItemList<1 + 2 * max_components> items;
    items.add(header_word());
    for (int k = 1; k <= st.component_count; ++k) {
      items.add("A");
      items.add(k);
    }
    rec::write_list(out, a_head, items.span());
  }
  const int rows = range_rows(st);
  for (int r = 0; r < rows; ++r) {
    const int j = st.first_point + r * st.point_step;
    // This skips rows when the working range reaches past the present data.
    if (j < 1 || j > st.point_count) continue;
    pace();
    rec::ItemList<2 + max_components> items;
    items.add(st.volume[j]);
    items.add(st.ph[j]);
    for (int k = 1; k <= st.component_count; ++k) items.add(st.a_value[j][k]);
    rec::write_list(out, a_row, items.span());
  }
  rec::write_list(out, closing);
}

void results_report(State& st, rec::Out& out) {
  rec::write_list(out, results_head, {header_word()});
  const int rows = range_rows(st);
  for (int r = 0; r < rows; ++r) {
    const int j = st.first_point + r * st.point_step;
    if (j < 1 || j > st.point_count) continue;
    pace();
    // A ph_calc of 0 marks a point with no converged value, and the difference is shown as 0
    // instead of the measured pH.
    const double diff = st.ph_calc[j] != 0.0 ? st.ph[j] - st.ph_calc[j] : 0.0;
    rec::write_list(out, results_row,
                    {j, st.volume[j], st.a_value[j][1], st.ph[j], st.ph_calc[j], diff});
  }
  rec::write_list(out, results_sigma, {st.sigma_ph_fit});
}

}  // namespace

void write_reports(State& st) {
  // One time stamp per call: every DATA report of this session shows the same time.
  const sup::Stamp now = sup::now();
  // Cleared in both modes; only species_points sets flags again.
  for (int i = 1; i <= max_species; ++i) st.species_significant[i] = 0;

  if (st.species_scan_only == 1) {
    SpeciesRequest q;
    q.scan = true;
    q.n1 = st.first_point;
    q.n2 = st.last_point;
    // A step of 0 or below is scanned with step 1, which keeps the count division valid.
    q.nstep = st.point_step > 0 ? st.point_step : 1;
    species_points(st, st.terminal, q);
    return;
  }

  for (;;) {
    char where[1] = {' '};
    ask(st, destination_prompt, {rec::alert16(st.bell)}, one_char, {rec::Target(where, 1)},
        "5=TERMINAL   1=DISK   0=RETURN ?");
    // Any answer other than 5 or 1 leaves the report writer.
    rec::Out* out = where[0] == '5' ? &st.terminal : where[0] == '1' ? &st.report_file : nullptr;
    if (!out) return;
    // Any report answer other than 1 to 4 goes back to the destination question.
    for (;;) {
      char which[1] = {' '};
      ask(st, report_prompt, {rec::alert16(st.bell)}, one_char, {rec::Target(which, 1)},
          "1=DATA   2=A-VALUES   3=SPECIES   4=RESULTS ?");
      if (which[0] == '1')
        data_report(st, *out, now);
      else if (which[0] == '2')
        a_values_report(st, *out);
      else if (which[0] == '3')
        species_report(st, *out);
      else if (which[0] == '4')
        results_report(st, *out);
      else
        break;
    }
  }
}

}  // namespace stab
