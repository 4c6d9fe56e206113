// run.cpp: the curveconv run: echo FOR001.DAT up to the RESULTS column heads, then convert
// the rows that follow into the three XY files, until the empty record that ends the table.
#include "run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "numbers.h"
#include "report_reader.h"
#include "support.h"
#include "xy_files.h"

namespace cc {

namespace {

// The terminal: every line is its text followed by CR LF.
void put(const char* s, std::size_t n) { std::fwrite(s, 1, n, stdout); }
void put(const char* s) { put(s, std::strlen(s)); }
void line(const char* s) {
  put(s);
  put("\r\n", 2);
}

[[noreturn]] void read_error(const State& st) {
  sup::fatal("%s: read error after line %d: %s", report_name, st.line_number, std::strerror(errno));
}

// X, Y1 and Y2 in print zones of 14 columns.
void show_row(const State& st) {
  char t[number_text_capacity];
  std::size_t column = 0;
  for (float v : {st.x, st.y1, st.y2}) {
    while (column % 14 != 0) {
      put(" ", 1);
      ++column;
    }
    std::size_t n = numeric_item(v, t);
    put(t, n);
    column += n;
  }
  put("\r\n", 2);
}

void convert_rows(State& st) {
  open_outputs(st);
  for (;;) {
    int field = 0;
    switch (read_row(st, field)) {
      case ReadStatus::ok: break;
      case ReadStatus::ended:
        sup::fatal(
            "%s ended after line %d inside the RESULTS rows (no empty line closes the table)",
            report_name, st.line_number);
      case ReadStatus::read_error: read_error(st);
      case ReadStatus::beyond_range: {
        const RowField& f = row_fields[field];
        sup::fatal("%s line %d: the %s in columns %d-%d is beyond the single-precision range",
                   report_name, st.line_number, f.what, f.first, f.last);
      }
    }
    show_row(st);
    if (st.x == 0.0f && st.y1 == 0.0f) break;  // the empty record after the table
    write_row(st);
  }
}

}  // namespace

int run(State& st) {
  sup::set_program_name("curveconv");
  line("CURVECONV - Converts FOR001.DAT from STABFIT to XY.DAT");
  st.report = sup::open_file(report_name, "rb");
  if (!st.report) {
    if (errno == ENOENT) sup::fatal("%s not found", report_name);
    sup::fatal("cannot open %s: %s", report_name, std::strerror(errno));
  }
  switch (scan_to_results(st)) {
    case ReadStatus::ok: convert_rows(st); break;
    case ReadStatus::read_error: read_error(st);
    case ReadStatus::ended:
    case ReadStatus::beyond_range: break;
  }
  sup::close_file(st.report);
  st.report = nullptr;
  close_outputs(st);
  line("Original curve  in XY.DAT");
  line("Calculated one  in XYCALC.DAT");
  line("Combined curves in COMBINED.DAT");
  return 0;
}

}  // namespace cc
