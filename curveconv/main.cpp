// main.cpp: the curveconv run: echo FOR001.DAT up to the RESULTS column heads, then convert
// the rows that follow into the three XY files, until the empty record that ends the table.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "numbers.h"
#include "report_reader.h"
#include "state.h"
#include "support.h"
#include "xy_files.h"

namespace {

using namespace cc;

// The terminal: every line is its text followed by CR LF.
void put(const char* s, std::size_t n) { std::fwrite(s, 1, n, stdout); }
void put(const char* s) { put(s, std::strlen(s)); }
void line(const char* s) {
  put(s);
  put("\r\n", 2);
}

void check_read(State& st) {
  if (std::ferror(st.report))
    sup::fatal("%s: read error after line %d: %s", report_name, st.line_number,
               std::strerror(errno));
}

// Echoes lines up to and including the first one holding "PHCALC", keeping line 3 as the
// title. Returns false when the file ends without such a line.
bool scan_to_results(State& st) {
  while (!at_end(st.report)) {
    ++st.line_number;
    const bool is_title = st.line_number == 3;
    HeadMatcher head;
    put("ECHO: ", 6);
    read_line(st.report, [&](char c) {
      std::fputc(c, stdout);
      head.feed(c);
      if (is_title) {
        if (st.title_length < title_capacity)
          st.title[st.title_length++] = c;
        else
          st.title_cut = true;
      }
    });
    put("\r\n", 2);
    if (head.found) return true;
  }
  check_read(st);
  return false;
}

// Reads the next RESULTS row into st.x, st.y1, st.y2.
void read_row(State& st) {
  if (at_end(st.report)) {
    check_read(st);
    sup::fatal("%s ended after line %d inside the RESULTS rows (no empty line closes the table)",
               report_name, st.line_number);
  }
  ++st.line_number;
  st.row_length = 0;
  read_line(st.report, [&](char c) {
    if (st.row_length < row_columns) st.row[st.row_length++] = c;
  });
  check_read(st);
  const std::size_t n = static_cast<std::size_t>(st.row_length);
  const struct {
    int first, last;
    float& value;
    const char* what;
  } fields[] = {
      {18, 27, st.x, "a-value"}, {28, 37, st.y1, "measured pH"}, {38, 47, st.y2, "calculated pH"}};
  for (const auto& f : fields)
    if (scan_columns(st.row, n, f.first, f.last, f.value) != ScanStatus::ok)
      sup::fatal("%s line %d: the %s in columns %d-%d is beyond the single-precision range",
                 report_name, st.line_number, f.what, f.first, f.last);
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
    read_row(st);
    show_row(st);
    if (st.x == 0.0f && st.y1 == 0.0f) break;  // the empty record after the table
    write_row(st);
  }
}

}  // namespace

int main() {
  static State st;
  sup::set_program_name("curveconv");
  line("CURVECONV - Converts FOR001.DAT from STABFIT to XY.DAT");
  st.report = std::fopen(report_name, "rb");
  if (!st.report) {
    if (errno == ENOENT) sup::fatal("%s not found", report_name);
    sup::fatal("cannot open %s: %s", report_name, std::strerror(errno));
  }
  if (scan_to_results(st)) convert_rows(st);
  std::fclose(st.report);
  close_outputs(st);
  line("Original curve  in XY.DAT");
  line("Calculated one  in XYCALC.DAT");
  line("Combined curves in COMBINED.DAT");
  return 0;
}
