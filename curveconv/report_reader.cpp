// report_reader.cpp: the lines of FOR001.DAT up to the RESULTS column heads, and the rows.
#include "report_reader.h"

#include "numbers.h"

namespace cc {

bool at_end(std::FILE* f) {
  int c = std::getc(f);
  if (c == EOF) return true;
  std::ungetc(c, f);
  return false;
}

ReadStatus scan_to_results(State& st) {
  while (!at_end(st.report)) {
    ++st.line_number;
    const bool is_title = st.line_number == 3;
    HeadMatcher head;
    std::fwrite("ECHO: ", 1, 6, stdout);
    read_line(st.report, [&](char c) {
      std::fputc(c, stdout);
      head.feed(c);
      if (is_title) {
        // Blanks past the limit are cut only if nothing follows them: the title drops
        // trailing blanks anyway.
        if (st.title_length < title_capacity)
          st.title[st.title_length++] = c;
        else if (c != ' ')
          st.title_cut = true;
      }
    });
    std::fwrite("\r\n", 1, 2, stdout);
    if (head.found) return ReadStatus::ok;
  }
  return std::ferror(st.report) ? ReadStatus::read_error : ReadStatus::ended;
}

ReadStatus read_row(State& st, int& field) {
  if (at_end(st.report)) return std::ferror(st.report) ? ReadStatus::read_error : ReadStatus::ended;
  ++st.line_number;
  st.row_length = 0;
  read_line(st.report, [&](char c) {
    if (st.row_length < row_columns) st.row[st.row_length++] = c;
  });
  if (std::ferror(st.report)) return ReadStatus::read_error;
  const std::size_t n = static_cast<std::size_t>(st.row_length);
  float* values[3] = {&st.x, &st.y1, &st.y2};
  for (field = 0; field < 3; ++field) {
    const RowField& f = row_fields[field];
    if (scan_columns(st.row, n, f.first, f.last, *values[field]) != ScanStatus::ok)
      return ReadStatus::beyond_range;
  }
  return ReadStatus::ok;
}

}  // namespace cc
