// report.cpp: header, iteration lines, termination messages and the report. The first
// character of each record is carriage control on the terminal and is kept in FOR001.DAT.
#include "report.h"

#include <array>
#include <string_view>
#include <utility>

#include "dialog.h"

namespace acid {

namespace {

// clang-format off
constexpr rec::Layout title_line = rec::layout("(1X,20A4,/)");
constexpr rec::Layout co2_lines = rec::layout(
    "(' PCT CO2 IN BASE =',13X,F5.2,/,'       LOG PROT CONST 1 =',5X,F6.2,/,"
    "'      LOG PROT CONST 2 =',7X,F5.2)");
constexpr rec::Layout mmol_line       = rec::layout("(' MILLIMOLES LIGAND             ',F8.5)");
constexpr rec::Layout normality_line  = rec::layout("(' NORMALITY OF BASE             ',F8.5)");
constexpr rec::Layout volume_line     = rec::layout("(' INITIAL VOLUME                ',F8.2)");
constexpr rec::Layout points_line     = rec::layout("(' NUMBER OF DATA POINTS         ',I8)");
constexpr rec::Layout correction_line = rec::layout("(' PH CORRECTION                 ',F8.3)");
constexpr rec::Layout pkw_line        = rec::layout("(' PKW                         ',F10.3)");
constexpr rec::Layout acid_line       = rec::layout("(' ADDED ACID (MMOLES)           ',F8.5)");
constexpr rec::Layout discard_line    = rec::layout("(' DISC INCREMENT                ',F8.4)");
constexpr rec::Layout conc_line       = rec::layout("(' LIGAND CONCENTRATION AT V0   ',1P,E10.4,/)");
constexpr rec::Layout column_heads    = rec::layout("(3X,'M',2X,'SIGMA',2X,A4,I2,12(2X,A4,I2))");
constexpr rec::Layout two_empty       = rec::layout("(/)");
constexpr rec::Layout iteration_line  = rec::layout("('+',I3,F7.2,13F8.4,/,(10X,13F8.4))");

constexpr rec::Layout end_of_refinement = rec::layout("('0','END OF REFINEMENT',A4)");
constexpr rec::Layout convergence_message = rec::layout(
    "('0','  REFINEMENT TERMINATED BY CONVERGENCE LIMIT.',/,"
    "' SUCCESSIVE STANDARD DEVIATIONS ARE LESS THAN ',F5.3,'PER','CENT APART',/)");
constexpr rec::Layout limit_message = rec::layout("('0','REFINEMENT TERMINATED AT ',I3,'PASSES')");

constexpr rec::Layout summary_line = rec::layout(
    "(I4,' ITERATIONS',F11.6,' OVERALL STD DEV IN LOG UNITS',F10.3,' SIGMA IN %H ')");
constexpr rec::Layout constant_line = rec::layout("(1X,'LOGK',I2,' = ',F8.4,'(',F8.4,')')");
constexpr rec::Layout above_warning = rec::layout("(' WARNING:  LOGK(',I2,') EXCEEDS HIGHEST PH VALUE')");
constexpr rec::Layout below_warning = rec::layout("(' WARNING:  LOGK(',I2,') IS LESS THAN LOWEST PH VALUE')");
constexpr rec::Layout table_heads = rec::layout(
    "('0',3X,'I',8X,'VB',9X,'A',8X,'PH',2X,'CALCD PH',5X,'DIFF',/)");
constexpr rec::Layout point_line = rec::layout("(I5,5F10.3)");
constexpr rec::Layout sigma_line = rec::layout("(20X,'SIGMA=',F12.3)");
// clang-format on

// The longest record: a label and a number per constant, and two more.
using ItemList = rec::ItemList<2 * max_steps + 2>;

}  // namespace

void write_header(State& st) {
  rec::Out& out = report_out(st);
  write_banner_title(out);
  // The list is static and kept between calls, so clear() must come first or the items of the
  // previous header would still be in it.
  static ItemList title;
  title.clear();
  // The 80-character title goes out as twenty 4-character views, one for each A4 of title_line.
  // For example, k = 19 covers characters 76 to 79. No terminator is needed because each view has
  // a fixed length.
  for (int k = 0; k < 20; ++k) title.add(rec::Item(std::string_view(st.title + 4 * k, 4)));
  rec::write_list(out, title_line, title.span());
  // The carbonate block of three records appears only when part of the base is carbonate. The
  // slashes in co2_lines split the three items over three lines.
  if (st.co2_percent > 0)
    rec::write_list(out, co2_lines, {st.co2_percent, st.co2_log_k1, st.co2_log_k2});
  rec::write_list(out, mmol_line, {st.ligand_mmol});
  rec::write_list(out, normality_line, {st.base_normality});
  rec::write_list(out, volume_line, {st.initial_volume});
  rec::write_list(out, points_line, {st.point_count});
  rec::write_list(out, correction_line, {st.ph_correction});
  rec::write_list(out, pkw_line, {st.pkw});
  rec::write_list(out, acid_line, {st.excess_acid_mmol});
  rec::write_list(out, discard_line, {st.discard_fraction});
  // The concentration printed is entry 1 of ligand_conc, the table's first slot. The 1P,E10.4 in
  // conc_line gives one digit before the decimal point, and its trailing slash adds a blank
  // record.
  rec::write_list(out, conc_line, {st.ligand_conc[1]});
  static ItemList heads;
  heads.clear();
  // Each step adds a label item and a number item, one A4,I2 pair of column_heads. With step_count
  // = 3 the list is LOGK,1,LOGK,2,LOGK,3.
  for (int j = 1; j <= st.step_count; ++j) {
    heads.add(rec::Item("LOGK"));
    heads.add(rec::Item(j));
  }
  rec::write_list(out, column_heads, heads.span());
  // A format of one slash with no items gives two empty records before the iteration lines.
  rec::write_list(out, two_empty);
}

void write_iteration_line(State& st) {
  static ItemList line;
  line.clear();
  // The items are the iteration number, that iteration's sigma_h, then step_count constants, so at
  // most max_steps + 2 items. The leading '+' in iteration_line is carriage control for no
  // advance. Constants past the thirteenth go through the repeated group onto new records indented
  // by 10 columns.
  line.add(rec::Item(st.iteration));
  line.add(rec::Item(st.sigma_h[st.iteration]));
  for (int j = 1; j <= st.step_count; ++j) line.add(rec::Item(st.log_k[j]));
  rec::write_list(report_out(st), iteration_line, line.span());
}

void write_end_of_refinement(State& st) {
  // The bell code is passed as a 32-bit item so that it fills the A4 field after the message.
  rec::write_list(report_out(st), end_of_refinement, {rec::alert32(bell)});
}

void write_convergence(State& st) {
  // The convergence limit is relative, so it is scaled to per cent: the default 0.00001 prints as
  // 0.001 in F5.3.
  rec::write_list(report_out(st), convergence_message, {100 * st.convergence});
}

void write_iteration_limit(State& st) {
  // This message goes to the terminal even when the report goes to FOR001.DAT.
  rec::write_list(st.terminal, limit_message, {st.iteration_limit});
}

void write_report(State& st) {
  rec::Out& out = report_out(st);
  const int it = st.iteration;
  // The summary uses the tables' entries for the current iteration number.
  rec::write_list(out, summary_line, {it, st.sd_log[it], st.sigma_h[it]});
  for (int j = 1; j <= st.step_count; ++j)
    rec::write_list(out, constant_line, {j, st.log_k[j], st.log_k_error[j]});
  // The range's last and first points stand for its highest and lowest pH.
  for (int j = 1; j <= st.step_count; ++j) {
    const double lk = static_cast<double>(st.log_k[j]);
    // The single-precision constant is widened before it is compared with the double pH values.
    if (lk > st.ph[st.last_point]) rec::write_list(out, above_warning, {j});
    if (lk < st.ph[st.first_point]) rec::write_list(out, below_warning, {j});
  }
  rec::write_list(out, table_heads);
  // This counts the points from first_point to last_point in steps of point_step, so point_step
  // must be nonzero. With first 1, last 10 and step 3: (10-1+3)/3 = 4 points, 1, 4, 7 and 10. With
  // last 11 the count is still 4, so the loop never passes last_point.
  int times = (st.last_point - st.first_point + st.point_step) / st.point_step;
  int i = st.first_point;
  for (int t = 0; t < times; ++t, i += st.point_step)
    rec::write_list(out, point_line,
                    {i, st.volume[i], st.a_value[i], st.ph[i], st.ph_calc[i], st.ph_diff[i]});
  // The closing SIGMA line is written to the terminal wherever the report went.
  rec::write_list(st.terminal, sigma_line, {st.sigma_h[it]});
}

}  // namespace acid
