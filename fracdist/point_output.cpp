// point_output.cpp: what is written about each grid point (terminal lines, report file,
// percent and concentration files) and the plot file that fracdraw reads.
#include <cmath>
#include <string_view>

#include "fracdist.h"

namespace fd {

namespace {

std::string_view name_of(const State& st, int k) {
  return {st.component_name[k], static_cast<std::size_t>(name_len)};
}

// The plot file's value: tenths of a per cent, truncated. A value that no integer holds
// is passed on as one too wide for the field, so that it shows as asterisks.
long long tenths(double pct) {
  const double v = 10 * pct;
  if (!(v < 1e15)) return 1000000000000000LL;
  return static_cast<long long>(v);
}

void write_species_line(State& st, rec::Out& out, int j, double pct) {
  static constexpr rec::Layout L = rec::layout("(1X,F8.3,1P,E11.3,0P,F9.2,8(I3,A8))");
  rec::ItemList<3 + 2 * max_components> items;
  items.add(st.log_beta[j]);
  items.add(st.species_conc[j]);
  items.add(pct);
  for (int k = 1; k <= st.component_count; ++k) {
    items.add(st.stoich[j][k]);
    items.add(name_of(st, k));
  }
  rec::write_list(out, L, items.span());
}

void write_tables(State& st) {
  static constexpr rec::Layout percent = rec::layout("(' ',1F6.2,98(F6.0))");
  static constexpr rec::Layout concentration = rec::layout("(' ',1F6.2,98(1P,E10.3))");
  const int entries = st.species_count + st.solid_count;
  rec::ItemList<1 + max_entries> items;
  items.add(st.ph);
  for (int j = 1; j <= entries; ++j) items.add(10 * st.species_conc[j] * st.percent_factor);
  rec::write_list(use_unit(st, st.percent), percent, items.span());
  items.clear();
  items.add(st.ph);
  for (int j = 1; j <= entries; ++j) items.add(st.species_conc[j]);
  rec::write_list(use_unit(st, st.concentration), concentration, items.span());
}

// After the last point block: the end mark, every species and solid with its
// coefficients, the components with their input totals, and the number of solids.
void write_plot_tail(State& st) {
  static constexpr rec::Layout end_mark = rec::layout("(' -1')");
  static constexpr rec::Layout entry = rec::layout("(I3,F11.4,14(I4))");
  static constexpr rec::Layout component = rec::layout("(1X,E12.3,',',A8)");
  static constexpr rec::Layout solids = rec::layout("(I3)");
  rec::Out& plot = use_unit(st, st.plot);
  rec::write_list(plot, end_mark);
  for (int j = 1; j <= st.species_count + st.solid_count; ++j) {
    rec::ItemList<2 + max_components> items;
    items.add(j);
    items.add(st.log_beta[j]);
    for (int k = 1; k <= st.component_count; ++k) items.add(st.stoich[j][k]);
    rec::write_list(plot, entry, items.span());
  }
  for (int k = 1; k <= st.component_count; ++k)
    rec::write_list(plot, component, {st.input_total[k], name_of(st, k)});
  rec::write_list(plot, solids, {st.solid_count});
}

}  // namespace

void write_plot_header(State& st) {
  static constexpr rec::Layout title = rec::layout("(A)");
  static constexpr rec::Layout grid = rec::layout("(3F10.4)");
  static constexpr rec::Layout counts = rec::layout("(3I4)");
  rec::Out& plot = use_unit(st, st.plot);
  rec::write_list(plot, title, {std::string_view(st.title, title_len)});
  rec::write_list(plot, grid, {st.ph_initial, st.ph_final, st.ph_step});
  rec::write_list(plot, counts,
                  {st.listed_count, st.species_count + st.solid_count, st.component_count});
}

void point_output(State& st) {
  static constexpr rec::Layout header =
      rec::layout("(' PH= ',F6.3,10X,'SUMQ= ',1P,E11.1,I3,' ITERS')");
  static constexpr rec::Layout tenth = rec::layout("(I5)");
  const rec::Item head[] = {st.ph, st.step_sum, st.iterations};
  if (st.report_unit > 0) rec::write_list(use_unit(st, st.report), header, head);
  rec::write_list(st.term, header, head);

  for (int j = 1; j <= st.species_count + st.solid_count; ++j) {
    if (!st.listed[j]) continue;
    const double pct = std::fabs(st.species_conc[j] * st.percent_factor);
    if (pct >= st.min_percent) {
      if (st.report_unit < 0) write_species_line(st, st.term, j, pct);
      if (st.report_unit > 0) write_species_line(st, use_unit(st, st.report), j, pct);
    }
    rec::write_list(use_unit(st, st.plot), tenth, {tenths(pct)});
  }
  if constexpr (!old_build) write_tables(st);
  if (st.last_point) write_plot_tail(st);
}

}  // namespace fd
