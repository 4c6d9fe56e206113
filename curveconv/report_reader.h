// report_reader.h: lines of FOR001.DAT. A line ends at a line feed, with a carriage return
// before it dropped; form feeds, NULs and lone carriage returns are ordinary characters.
#pragma once

#include <cstdio>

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

}  // namespace cc
