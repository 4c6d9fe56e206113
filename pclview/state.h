// state.h: the one state of a pclview run: the printer stream being read, the printer's
// cursor and settings, and the SVG page being drawn.
#pragma once

#include <cstdio>

namespace pv {

// US Letter at 300 dots per inch; the printer's default font is 10 characters per inch and
// 6 lines per inch.
constexpr double page_width = 2550.0;
constexpr double page_height = 3300.0;
constexpr double char_width = 30.0;
constexpr double line_height = 50.0;
constexpr double tab_width = 8 * char_width;
// The first line of a page: its baseline lies 3/4 of a line below the top.
constexpr double first_baseline = 0.75 * line_height;

constexpr int name_capacity = 4096;  // output prefix and page file names
constexpr int run_capacity = 256;    // characters of one text element
constexpr int max_warnings = 20;     // warnings shown; the rest are only counted

struct State {
  // The stream.
  const char* stream_name = nullptr;
  std::FILE* stream = nullptr;
  long offset = 0;  // bytes read so far

  // The printer.
  double x = 0.0;  // cursor in dots from the top left; y is the text baseline
  double y = first_baseline;
  double rect_w = 0.0;  // size of the next filled rectangles
  double rect_h = 0.0;
  long copies = 1;

  // The page being drawn.
  char prefix[name_capacity] = {};
  char page_name[name_capacity] = {};
  std::FILE* page = nullptr;  // open once the page has something on it
  int pages = 0;              // pages written so far, the open one included

  // Printable characters in a row, drawn as one text element.
  char run[run_capacity] = {};
  int run_length = 0;
  double run_x = 0.0;
  double run_y = 0.0;

  int warnings = 0;
};

}  // namespace pv
