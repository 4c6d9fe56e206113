// scratch.cpp: writing and reading the scratch files FOR002.DAT and FOR003.DAT.
#include "scratch.h"

#include <cerrno>
#include <cstring>

#include "support.h"

namespace stab {

namespace {

constexpr rec::Layout value_record = rec::layout("(F16.6)");
constexpr const char* log_beta_file = "FOR003.DAT";
constexpr const char* mmol_file = "FOR002.DAT";

void write_values(const char* name, const double* const* values, int count) {
  rec::Out out;
  // The constants of a refinement are what the run is for: the new file is on the disk before
  // it replaces the old one.
  if (!rec::open_replace(out, name, true))
    sup::fatal("%s: cannot create the scratch file (%s)", name, std::strerror(errno));
  for (int r = 0; r < count; ++r) rec::write_list(out, value_record, {*values[r]});
  rec::close(out);
}

// Reads `count` values, one a record, into the places given; ends the program on failure.
void read_values(const char* name, double* const* places, int count) {
  rec::In in;
  if (!rec::open_read(in, name))
    sup::fatal("%s: end of file reached after 0 of %d values (the file cannot be opened: %s)", name,
               count, std::strerror(errno));
  for (int r = 0; r < count; ++r) {
    rec::ReadStatus s = rec::read_list(in, value_record, {*places[r]});
    if (s == rec::ReadStatus::end_of_input)
      sup::fatal("%s: end of file reached after %d of %d values", name, r, count);
    if (s == rec::ReadStatus::unreadable)
      sup::fatal("%s line %ld: the value cannot be read", name, in.line_no);
  }
  rec::close(in);
}

}  // namespace

void write_scratch_files(State& st) {
  const double* lb[max_species];
  for (int i = 1; i <= st.species_count; ++i) lb[i - 1] = &st.log_beta[i];
  write_values(log_beta_file, lb, st.species_count);

  const double* mm[max_components + 1];
  int n = 0;
  for (int k = 1; k <= st.component_count; ++k) mm[n++] = &st.total_mmol[k];
  mm[n++] = &st.excess_acid_mmol;
  write_values(mmol_file, mm, n);
}

void read_log_beta_file(State& st) {
  double* lb[max_species];
  for (int i = 1; i <= st.species_count; ++i) lb[i - 1] = &st.log_beta[i];
  read_values(log_beta_file, lb, st.species_count);
}

void read_mmol_file(State& st) {
  double* mm[max_components + 1];
  int n = 0;
  for (int k = 1; k <= st.component_count; ++k) mm[n++] = &st.total_mmol[k];
  mm[n++] = &st.excess_acid_mmol;
  read_values(mmol_file, mm, n);
}

}  // namespace stab
