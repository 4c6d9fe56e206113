// model_file.cpp: reading the model file (title, components, volume, species, solids) and
// deriving the total concentrations and start values. A fault in the file is fatal and
// names the file and the line.
#include <algorithm>
#include <cmath>

#include "fracdist.h"
#include "support.h"

namespace fd {

namespace {

// Reads one record; the end of the file or an unreadable field ends the program.
void read_record(State& st, const rec::Layout& L, std::span<const rec::Target> targets,
                 const char* what) {
  switch (rec::read_list(st.model, L, targets)) {
    case rec::ReadStatus::ok: return;
    case rec::ReadStatus::end_of_input:
      sup::fatal("%s, line %ld: the file ends where %s was expected", st.model_path,
                 st.model.line_no + 1, what);
    case rec::ReadStatus::unreadable:
      sup::fatal("%s, line %ld: %s cannot be read", st.model_path, st.model.line_no, what);
  }
}

// One species or solid line: log beta and fourteen tag-coefficient pairs.
struct Entry {
  double log_beta = 0;
  std::int32_t pair[2 * line_pairs] = {};  // tag, coefficient, tag, coefficient, ...
};

void read_entry(State& st, Entry& e, const char* what) {
  static constexpr rec::Layout L = rec::layout("(F8.4,14(1I2,1I3))");
  std::int32_t* p = e.pair;
  std::array<rec::Target, 1 + 2 * line_pairs> targets = {
      e.log_beta, p[0],  p[1],  p[2],  p[3],  p[4],  p[5],  p[6],  p[7],  p[8],
      p[9],       p[10], p[11], p[12], p[13], p[14], p[15], p[16], p[17], p[18],
      p[19],      p[20], p[21], p[22], p[23], p[24], p[25], p[26], p[27]};
  read_record(st, L, targets, what);
}

// Keeps the pairs of the model's components; those beyond them were read but mean nothing.
void store_entry(State& st, int j, const Entry& e) {
  st.log_beta[j] = e.log_beta;
  for (int k = 1; k <= st.component_count; ++k) {
    st.pair_tag[j][k] = e.pair[2 * (k - 1)];
    st.stoich[j][k] = e.pair[2 * (k - 1) + 1];
  }
}

}  // namespace

void read_title(State& st) {
  static constexpr rec::Layout L = rec::layout("(A)");
  const rec::Target t(st.title, title_len);
  read_record(st, L, {&t, 1}, "the title");
}

void read_components_and_species(State& st) {
  static constexpr rec::Layout component = rec::layout("(A8,2F8.5)");
  long line_of[max_components + 1] = {};
  // Components until a line whose millimoles are 0 (a blank line does it).
  for (int i = 1;; ++i) {
    char name[name_len];
    double mmol = 0, guess = 0;
    const rec::Target t[] = {rec::Target(name, name_len), mmol, guess};
    read_record(st, component, t,
                "a component line (name in columns 1-8, millimoles, log start value)");
    if (mmol == 0) break;
    if (i > max_components)
      sup::fatal("%s, line %ld: more than %d components", st.model_path, st.model.line_no,
                 max_components);
    std::copy(name, name + name_len, st.component_name[i]);
    st.mmol[i] = mmol;
    st.log_free_guess[i] = guess;
    line_of[i] = st.model.line_no;
    st.component_count = i;
  }
  const int nc = st.component_count;
  if (nc < 2)
    sup::fatal("%s, line %ld: no component besides the hydrogen ion (the last component)",
               st.model_path, st.model.line_no);
  st.total_conc[nc] = 0;
  st.input_total[nc] = 0;

  static constexpr rec::Layout volume = rec::layout("(F8.4)");
  double file_volume = 0;
  const rec::Target v(file_volume);
  read_record(st, volume, {&v, 1}, "the volume line");
  if (st.volume_ml == 0) st.volume_ml = file_volume;
  if (st.volume_ml == 0) st.volume_ml = 50.0;

  for (int i = 1; i <= nc - 1; ++i) {
    st.total_conc[i] = st.mmol[i] / st.volume_ml;
    // A total that is not positive has no logarithm and no meaningful balance.
    if (!(st.total_conc[i] > 0) || !std::isfinite(st.total_conc[i])) {
      int len = name_len;
      while (len > 0 && st.component_name[i][len - 1] == ' ') --len;
      sup::fatal("%s, line %ld: the total of component %.*s (%g mmol in %g mL) is not positive",
                 st.model_path, line_of[i], len, st.component_name[i], st.mmol[i], st.volume_ml);
    }
    st.input_total[i] = st.total_conc[i];
    if (st.log_free_guess[i] == 0)
      st.log_free_guess[i] = std::log10(st.total_conc[i]) - static_cast<double>(6.0f);
    st.free_conc[i] = std::pow(10.0, st.log_free_guess[i]);
  }

  // Species until a line whose first tag (columns 9-10) is 0.
  for (int j = 1;; ++j) {
    Entry e;
    read_entry(st, e, "a species line (log beta and coefficients)");
    if (e.pair[0] == 0) break;
    if (j > max_entries)
      sup::fatal("%s, line %ld: more than %d species", st.model_path, st.model.line_no,
                 max_entries);
    store_entry(st, j, e);
    st.species_count = j;
  }
}

void read_solid_lines(State& st) {
  const int ns = st.species_count;
  if (ns + st.solid_count > max_entries)
    sup::fatal("%s, line %ld: %d species and %d solubility products exceed the %d entries held",
               st.model_path, st.model.line_no + 1, ns, st.solid_count, max_entries);
  for (int j = ns + 1; j <= ns + st.solid_count; ++j) {
    Entry e;
    read_entry(st, e, "a solubility product line (log Ksp and coefficients)");
    store_entry(st, j, e);
  }
}

}  // namespace fd
