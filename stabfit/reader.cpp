// reader.cpp: reading FOR004.DAT into the state, its echo, and the derivation of the per-point
// totals, a-values and proton guesses.
#include "reader.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <string_view>

#include "prompt.h"
#include "support.h"

namespace stab {

namespace {

// Used both for opening and in every failure message.
constexpr const char* data_file = "FOR004.DAT";

// clang-format off
constexpr rec::Layout echo_question = rec::layout(R"((A4,' Do you want input file ECHO (Y/N) ?',\))");
constexpr rec::Layout one_char      = rec::layout("(A1)");
constexpr rec::Layout echo_head     = rec::layout("(' DISK INPUT FILE ECHO:')");
constexpr rec::Layout echo_done     = rec::layout("(' INPUT ECHO COMPLETE')");
constexpr rec::Layout title_line    = rec::layout("(20A4)");
constexpr rec::Layout title_echo    = rec::layout("(1X,20A4)");
// Of the three numbers, only the first two, millimoles and log guess, get targets.
constexpr rec::Layout component_line = rec::layout("(A8,3F8.5)");
constexpr rec::Layout component_echo = rec::layout("(1X,A8,3F8.5)");
// Four of the ten fields are read; the echo writes them back with its own layout.
constexpr rec::Layout parameter_line = rec::layout("(10F8.4)");
constexpr rec::Layout parameter_echo = rec::layout("(1X,9F8.4)");
// One log beta, then up to fourteen tag and coefficient pairs; load_data reads as many pairs as
// there are components.
constexpr rec::Layout species_line  = rec::layout("(F8.5,14(I2,I3))");
constexpr rec::Layout species_echo  = rec::layout("(1X,F9.5,14(I2,I3,2X))");
constexpr rec::Layout point_line    = rec::layout("(10F8.4)");
constexpr rec::Layout point_echo    = rec::layout("(10F8.4)");
constexpr rec::Layout guess_warning = rec::layout("(1X,A4,'FIRST DATA POINT NEEDS A GUESS VALUE')");
// clang-format on

// A quotient whose divisor is 0 (a component or volume set to 0) is taken as 0, so that the
// tables never hold an infinity or NaN.
double quotient(double a, double b) { return b == 0.0 ? 0.0 : a / b; }

// Records the line number the reader had reached when the failure was found.
LoadResult fail(LoadResult::Failure f, const rec::In& in, const char* section) {
  return LoadResult{f, in.line_no, section};
}

// End of input inside a section counts as a truncated file; any other bad status as an unreadable
// number.
LoadResult failure_of(rec::ReadStatus s, const rec::In& in, const char* section) {
  return fail(s == rec::ReadStatus::end_of_input ? LoadResult::Failure::ended
                                                 : LoadResult::Failure::unreadable,
              in, section);
}

std::string_view text(const char* p, int n) { return {p, static_cast<std::size_t>(n)}; }

[[noreturn]] void data_file_failed(const LoadResult& r) {
  using F = LoadResult::Failure;
  switch (r.failure) {
    case F::unreadable:
      sup::fatal("%s line %ld: a number in this %s line cannot be read", data_file, r.line,
                 r.section);
    case F::ended:
      sup::fatal("%s: the file ends inside the %s lines (after line %ld), before the points",
                 data_file, r.section, r.line);
    case F::no_component:
      sup::fatal(
          "%s line %ld: no component (the first component line has no positive "
          "millimoles)",
          data_file, r.line);
    case F::too_many_components:
      sup::fatal("%s line %ld: more than %d components; the program holds %d", data_file, r.line,
                 max_components, max_components);
    case F::too_many_species:
      sup::fatal("%s line %ld: more than %d species; the program holds %d", data_file, r.line,
                 max_species, max_species);
    case F::too_many_points:
      sup::fatal("%s line %ld: more than %d titration points; the program holds %d", data_file,
                 r.line, max_points, max_points);
    // A result without a failure reaches only the generic message below.
    case F::none: break;
  }
  sup::fatal("%s: cannot be read", data_file);
}

}  // namespace

LoadResult load_data(State& st, rec::In& in, bool echo) {
  using F = LoadResult::Failure;
  rec::Out& term = st.terminal;

  // Title: twenty groups of four characters.
  {
    // Eighty characters, read as twenty four-character groups straight into the title buffer.
    char* t = st.title;
    rec::ReadStatus s = rec::read_list(
        in, title_line, {rec::Target(t, 4),      rec::Target(t + 4, 4),  rec::Target(t + 8, 4),
                         rec::Target(t + 12, 4), rec::Target(t + 16, 4), rec::Target(t + 20, 4),
                         rec::Target(t + 24, 4), rec::Target(t + 28, 4), rec::Target(t + 32, 4),
                         rec::Target(t + 36, 4), rec::Target(t + 40, 4), rec::Target(t + 44, 4),
                         rec::Target(t + 48, 4), rec::Target(t + 52, 4), rec::Target(t + 56, 4),
                         rec::Target(t + 60, 4), rec::Target(t + 64, 4), rec::Target(t + 68, 4),
                         rec::Target(t + 72, 4), rec::Target(t + 76, 4)});
    // A failed title ends the load before any component is stored.
    if (s != rec::ReadStatus::ok) return failure_of(s, in, "title");
    if (echo) {
      rec::ItemList<20> items;
      for (int g = 0; g < 20; ++g) items.add(text(t + 4 * g, 4));
      rec::write_list(term, title_echo, items.span());
    }
  }

  // Components, up to the first line without positive millimoles.
  int k = 0;
  for (;;) {
    char name[name_len];
    double mmol = 0, guess = 0;
    rec::ReadStatus s =
        rec::read_list(in, component_line, {rec::Target(name, name_len), mmol, guess});
    if (s != rec::ReadStatus::ok) return failure_of(s, in, "component");
    // Tested before counting and only for lines with positive millimoles, so the closing line
    // never trips the limit.
    if (mmol > 0 && k + 1 > max_components) return fail(F::too_many_components, in, "component");
    if (echo) rec::write_list(term, component_echo, {text(name, name_len), mmol, guess});
    // The negated test also ends the list when the millimoles are not a number.
    if (!(mmol > 0)) break;
    ++k;
    std::memcpy(st.component_name[k], name, name_len);
    st.total_mmol[k] = mmol;
    // Only the first point's guess; the first point line replaces it.
    st.free_conc[1][k] = guess != 0.0 ? std::pow(10.0, guess) : 0.0;
  }
  // The very first component line had no positive millimoles.
  if (k == 0) return fail(F::no_component, in, "component");
  st.component_count = k;
  // n fixes how many pairs each species line and how many guesses each point line supply.
  const int n = k;

  // Parameters.
  {
    rec::ReadStatus s = rec::read_list(
        in, parameter_line,
        {st.initial_volume, st.base_normality, st.excess_acid_mmol, st.ph_correction});
    if (s != rec::ReadStatus::ok) return failure_of(s, in, "parameter");
    if (echo)
      rec::write_list(
          term, parameter_echo,
          {st.initial_volume, st.base_normality, st.excess_acid_mmol, st.ph_correction});
  }

  // Species, up to the first line whose first tag is 0 or blank.
  int i = 0;
  for (;;) {
    double lb = 0;
    std::int32_t tag[max_components + 1] = {};
    std::int32_t coef[max_components + 1] = {};
    const rec::Target all[] = {lb,      tag[1], coef[1], tag[2], coef[2], tag[3], coef[3], tag[4],
                               coef[4], tag[5], coef[5], tag[6], coef[6], tag[7], coef[7]};
    rec::ReadStatus s =
        rec::read_list(in, species_line, std::span<const rec::Target>(all, static_cast<std::size_t>(1 + 2 * n)));
    if (s != rec::ReadStatus::ok) return failure_of(s, in, "species");
    // i counts the end line too, which species_count corrects below.
    ++i;
    const bool end = tag[1] == 0;
    // The end line is allowed even when the table is full.
    if (!end && i > max_species) return fail(F::too_many_species, in, "species");
    // Overwritten by every line, the end line included, so pair_tag holds the tags of the last
    // line read.
    for (int c = 1; c <= n; ++c) st.pair_tag[c] = tag[c];
    // The end line lands in the slot after the last species (never used), when there is one.
    if (i <= max_species) {
      st.log_beta[i] = lb;
      for (int c = 1; c <= n; ++c) st.stoich[i][c] = coef[c];
      st.log_beta_error[i] = 0;
    }
    if (echo) {
      rec::ItemList<1 + 2 * max_components> items;
      items.add(lb);
      for (int c = 1; c <= n; ++c) {
        items.add(tag[c]);
        items.add(coef[c]);
      }
      rec::write_list(term, species_echo, items.span());
    }
    if (end) break;
  }
  // Minus one for the end line counted by i.
  st.species_count = i - 1;

  // Points, to the end of the file.
  int j = 0;
  for (;;) {
    double v = 0, p = 0;
    double g[max_components + 1] = {};
    const rec::Target all[] = {v, p, g[1], g[2], g[3], g[4], g[5], g[6], g[7]};
    // Volume, pH and one guess per component.
    rec::ReadStatus s = rec::read_list(in, point_line, std::span<const rec::Target>(all, static_cast<std::size_t>(2 + n)));
    // Only here is end of input normal: the points run to the end of the file.
    if (s == rec::ReadStatus::end_of_input) break;
    if (s != rec::ReadStatus::ok) return failure_of(s, in, "point");
    ++j;
    // Checked after counting, so exactly max_points lines are accepted.
    if (j > max_points) return fail(F::too_many_points, in, "point");
    st.volume[j] = v;
    st.ph[j] = p;
    // Guesses are stored as read; derive turns negative ones into powers of ten.
    for (int c = 1; c <= n; ++c) st.free_conc[j][c] = g[c];
    if (echo) {
      rec::ItemList<2 + max_components> items;
      items.add(v);
      items.add(p);
      for (int c = 1; c <= n; ++c) items.add(g[c]);
      rec::write_list(term, point_echo, items.span());
    }
    // Written whether or not the echo is on, after every point while the guess is missing.
    if (n >= 2 && st.free_conc[1][n - 1] == 0.0)
      rec::write_list(term, guess_warning, {rec::alert16(st.bell)});
  }
  // Zero points are accepted; derive then has nothing to loop over.
  st.point_count = j;
  return LoadResult{};
}

void derive(State& st, bool full_read) {
  const int n = st.component_count;
  // With no component loaded there are no tables to build.
  if (n < 1) return;
  for (int j = 1; j <= st.point_count; ++j) {
    // Total volume at point j: titrant volume plus initial volume.
    const double vt = st.volume[j] + st.initial_volume;
    // Concentration of base added; e.g. titrant 1.0 at normality 0.1 with initial volume 50 gives
    // vt 51 and b = 0.1/51, about 0.00196.
    const double b = quotient(st.volume[j] * st.base_normality, vt);
    for (int k = 1; k <= n - 1; ++k) {
      // Only a full read converts the first n-1 guesses; a re-derive leaves them as the full read
      // left them.
      if (full_read && st.free_conc[j][k] < 0)
        st.free_conc[j][k] = std::pow(10.0, st.free_conc[j][k]);
      st.total_conc[j][k] = quotient(st.total_mmol[k], vt);
      // Base per unit total of component k, minus the excess acid's share of its millimoles.
      st.a_value[j][k] =
          quotient(b, st.total_conc[j][k]) - quotient(st.excess_acid_mmol, st.total_mmol[k]);
    }
    // The last component's total subtracts the base added and adds the excess acid.
    st.total_conc[j][n] =
        quotient(st.total_mmol[n] - st.volume[j] * st.base_normality + st.excess_acid_mmol, vt);
    st.a_value[j][n] = quotient(b * vt - st.excess_acid_mmol, st.total_mmol[n]);
    // Converted on every derive; e.g. a stored -3 becomes 0.001, and being positive afterwards it
    // is not converted again.
    if (st.free_conc[j][n] < 0) st.free_conc[j][n] = std::pow(10.0, st.free_conc[j][n]);
    // A missing guess falls back to 10^-pH; e.g. pH 7 gives 1e-7.
    if (st.free_conc[j][n] == 0) st.free_conc[j][n] = std::pow(10.0, -st.ph[j]);
  }
}

void read_data_file(State& st, int& mode) {
  // Any nonzero mode only re-derives from the state; the file is read only when mode is 0.
  if (mode != 0) {
    derive(st, false);
    return;
  }
  rec::In in;
  // The system's error text for errno is part of the message.
  if (!rec::open_read(in, data_file))
    sup::fatal("%s: cannot open the data file (%s)", data_file, std::strerror(errno));

  char answer[1] = {' '};
  ask(st, echo_question, {rec::alert16(st.bell)}, one_char, {rec::Target(answer, 1)},
      "Do you want input file ECHO (Y/N) ?");
  // Only Y or y turns the echo on; any other answer, an empty one included, leaves it off.
  const bool echo = answer[0] == 'Y' || answer[0] == 'y';
  if (echo) say(st, echo_head);

  LoadResult r = load_data(st, in, echo);
  // Closed before a failure is reported, since data_file_failed does not return.
  rec::close(in);
  if (r.failure != LoadResult::Failure::none) data_file_failed(r);
  if (echo) say(st, echo_done);
  // full_read is true only here, after the file has been loaded.
  derive(st, true);
}

}  // namespace stab
