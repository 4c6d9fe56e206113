// state.h: the one state of a curveconv run: FOR001.DAT being read, its title line, the row
// in hand and the three XY files.
#pragma once

#include <cstdio>

namespace cc {

constexpr int title_capacity = 4096;  // characters kept of line 3 (a report's title line has 90)
constexpr int row_columns = 47;       // a RESULTS row's numbers end in column 47

constexpr const char* report_name = "FOR001.DAT";
constexpr const char* xy_name = "XY.DAT";
constexpr const char* xycalc_name = "XYCALC.DAT";
constexpr const char* combined_name = "COMBINED.DAT";

struct State {
  std::FILE* report = nullptr;  // FOR001.DAT
  int line_number = 0;          // lines of FOR001.DAT read so far

  char title[title_capacity + 1] = {};  // line 3, when it comes before the column heads
  int title_length = 0;
  bool title_cut = false;  // line 3 is longer than title_capacity without its trailing blanks

  char row[row_columns + 1] = {};  // columns 1..47 of the row in hand
  int row_length = 0;
  float x = 0.0f;   // a-value
  float y1 = 0.0f;  // measured pH
  float y2 = 0.0f;  // calculated pH

  std::FILE* xy = nullptr;
  std::FILE* xycalc = nullptr;
  std::FILE* combined = nullptr;
};

}  // namespace cc
