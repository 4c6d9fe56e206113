// xy_files.cpp: creating, filling and closing XY.DAT, XYCALC.DAT and COMBINED.DAT.
#include "xy_files.h"

#include <cerrno>
#include <cstring>

#include "numbers.h"
#include "support.h"

namespace cc {

namespace {

// Strips trailing blanks from the kept title before the suffix: a title "ACID  " of length 6 gives
// n = 4 and the first line "ACID (original)".
std::FILE* create(const char* name, const State& st, const char* suffix) {
  std::FILE* f = sup::open_replacement(name);
  if (!f) sup::fatal("cannot create %s: %s", name, std::strerror(errno));
  int n = st.title_length;
  while (n > 0 && st.title[n - 1] == ' ') --n;
  std::fwrite(st.title, 1, static_cast<std::size_t>(n), f);
  std::fputs(suffix, f);
  std::fputs("\r\n", f);
  return f;
}

// One output line holds two pictures, normally 8 characters each, so 16 characters before CR LF;
// the buffer t is filled by each picture call before its write.
void pair_line(std::FILE* f, float a, float b) {
  char t[number_text_capacity];
  std::fwrite(t, 1, picture(a, t), f);
  std::fwrite(t, 1, picture(b, t), f);
  std::fputs("\r\n", f);
}

// A write that failed on the way is found here, when the file is closed.
void close_one(std::FILE*& f) {
  // The null check lets close_outputs run when open_outputs never did, and resetting to null makes
  // a second close do nothing.
  if (!f) return;
  sup::close_file(f);
  f = nullptr;
}

}  // namespace

void open_outputs(State& st) {
  // This is checked before any of the three files is created.
  if (st.title_cut)
    sup::fatal("%s line 3: the title line is longer than %d characters", report_name,
               title_capacity);
  st.xy = create(xy_name, st, " (original)");
  st.xycalc = create(xycalc_name, st, " (calculated)");
  st.combined = create(combined_name, st, " (combined)");
}

void write_row(State& st) {
  pair_line(st.xy, st.x, st.y1);
  pair_line(st.xycalc, st.x, st.y2);
  // COMBINED.DAT gets two lines per row at the same a-value: measured pH first, then calculated.
  pair_line(st.combined, st.x, st.y1);
  pair_line(st.combined, st.x, st.y2);
}

void close_outputs(State& st) {
  close_one(st.xy);
  close_one(st.xycalc);
  close_one(st.combined);
}

}  // namespace cc
