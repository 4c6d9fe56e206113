// report_reader.h: reading FOR001.DAT: its lines (a line ends at a line feed, with a carriage
// return before it dropped; form feeds, NULs and lone carriage returns are ordinary
// characters), the scan for the RESULTS column heads and the rows after them. The readers
// report failures to their caller, which names the file and ends the program.
#pragma once

#include <cstdio>

#include "state.h"

namespace cc {

// True when no character is left to read (or the file cannot be read further: see ferror).
bool at_end(std::FILE* f);

// Reads the rest of the current line and hands each of its characters to on_char. A line
// that ends at the end of the file without a line end counts as a line; so does a carriage
// return standing last in the file, which is taken as that line's end.
template <class OnChar>
void read_line(std::FILE* f, OnChar on_char) {
  for (;;) {
    int c = std::getc(f);
    if (c == EOF || c == '\n') return;
    if (c == '\r') {
      int next = std::getc(f);
      if (next == '\n' || next == EOF) return;
      std::ungetc(next, f);
    }
    on_char(static_cast<char>(c));
  }
}

// Finds "PHCALC" anywhere in a line, fed one character at a time.
struct HeadMatcher {
  int matched = 0;
  bool found = false;
  void feed(char c) {
    static constexpr char head[] = "PHCALC";
    if (found) return;
    // The head starts with the only P it holds, so a mismatch restarts at this character.
    matched = c == head[matched] ? matched + 1 : (c == head[0] ? 1 : 0);
    if (matched == 6) found = true;
  }
};

enum class ReadStatus {
  ok,
  ended,         // the file has no line left
  read_error,    // the file could not be read further (errno says why)
  beyond_range,  // a column holds a value beyond the single-precision range
};

// The three numbers of a RESULTS row: columns (from 1) and what they hold, for messages.
struct RowField {
  int first, last;
  const char* what;
};
constexpr RowField row_fields[3] = {
    {18, 27, "a-value"}, {28, 37, "measured pH"}, {38, 47, "calculated pH"}};

// Echoes lines ("ECHO: " and the line) on standard output up to and including the first one
// holding "PHCALC", keeping line 3 as the title. ok when that line was found, ended when the
// file ends without it.
ReadStatus scan_to_results(State& st);

// Reads the next RESULTS row into st.x, st.y1, st.y2. At beyond_range, `field` is the index
// in row_fields of the column that holds the value.
ReadStatus read_row(State& st, int& field);

}  // namespace cc
