// fracdraw_test.cpp: the number texts, pictures and answer syntax of fracdraw, the label
// order rules, the running time, and the plot file reader on files it must refuse or accept.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "clock.h"
#include "console.h"
#include "dialog.h"
#include "number_text.h"
#include "plot_file.h"
#include "state.h"

namespace {

std::string text_of(float v) {
  char t[fd::number_text_cap];
  int n = fd::number_text(v, t);
  return std::string(t, static_cast<std::size_t>(n));
}

TEST(NumberText, SevenSignificantDigitsFixedOrExponent) {
  const struct {
    float v;
    const char* text;
  } cases[] = {
      {0.0f, " 0"},
      {-0.0f, " 0"},  // not below 0: no minus
      {300.0f, " 300"},
      {-13.78f, "-13.78"},
      {12.001f, " 12.001"},  // the grid's final pH, 12.00100040 as a single
      {0.1f, " .1"},         // no zero before the point
      {0.001f, " .001"},
      {0.00015f, " .00015"},
      {1e-7f, " .0000001"},  // p - n = -7: still fixed
      {2.5e-8f, " 2.5E-08"},
      {1234567.0f, " 1234567"},
      {1e7f, " 1E+07"},  // eight digits before the point
      {12345678.0f, " 1.234568E+07"},
      {10000005.0f, " 1E+07"},  // a tie at the 7th digit goes to even
      {16777215.0f, " 1.677722E+07"},
      {-1e20f, "-1E+20"},
  };
  for (const auto& c : cases) EXPECT_EQ(text_of(c.v), c.text) << c.v;
}

TEST(NumberText, TailAsScaleNumbersAndSubscriptsTakeIt) {
  const struct {
    float v;
    int n;
    const char* tail;
  } cases[] = {
      {100.0f, 3, "100"}, {90.0f, 3, " 90"}, {0.0f, 3, " 0"},    {5.0f, 1, "5"},
      {12.0f, 2, "12"},   {-1.0f, 2, "-1"},  {-12.0f, 3, "-12"}, {100.0f, 2, "00"},
  };
  for (const auto& c : cases) {
    char t[fd::number_text_cap];
    int len = fd::number_text_tail(c.v, c.n, t);
    EXPECT_EQ(std::string(t, static_cast<std::size_t>(len)), c.tail) << c.v;
  }
}

TEST(Picture, RoundsHalfAwayFromZeroAndMarksOverflow) {
  const struct {
    float v;
    int width, decimals;
    const char* out;
  } cases[] = {
      {1.0f, 2, 0, " 1"},           {0.0f, 8, 2, "    0.00"}, {-13.78f, 8, 2, "  -13.78"},
      {0.25f, 6, 1, "   0.3"},                                 // exactly halfway: away from zero
      {-0.25f, 6, 1, "  -0.3"},     {0.35f, 6, 1, "   0.3"},   // 0.3499999940 as a single: below
                                                               // halfway
      {0.125f, 8, 2, "    0.13"},   {-0.04f, 6, 1, "  -0.0"},  // a negative value that rounds to
                                                               // zero keeps its minus
      {-0.0f, 6, 1, "   0.0"},      {99.96f, 6, 1, " 100.0"},  // the carry adds a digit
      {9999.96f, 6, 1, "%10000.0"},                            // too wide: % and the rounded number
      {100.0f, 2, 0, "%100"},       {-10.0f, 3, 0, "-10"},    {123456.7f, 8, 2, "%123456.70"},
  };
  for (const auto& c : cases) {
    char t[fd::picture_cap];
    int len = fd::picture(c.v, c.width, c.decimals, t);
    EXPECT_EQ(std::string(t, static_cast<std::size_t>(len)), c.out) << c.v;
  }
}

TEST(Answer, OneDecimalNumberWithBlanksAroundOrNothing) {
  const struct {
    const char* typed;
    bool ok;
    float v;
  } cases[] = {
      {"", true, 0.0f},        {"   ", true, 0.0f},    {" 2 ", true, 2.0f},
      {"1.5D2", true, 150.0f}, {"1e3", true, 1000.0f}, {".5", true, 0.5f},
      {"5.", true, 5.0f},      {"+3", true, 3.0f},     {"-0.011", true, -0.011f},
      {"1e-50", true, 0.0f},  // below the single range: it reads as 0
      {"abc", false, 0.0f},    {"1,2", false, 0.0f},   {"1 2", false, 0.0f},
      {"1.5-3", false, 0.0f},  // no exponent without its letter
      {".", false, 0.0f},      {"-", false, 0.0f},     {"1e39", false, 0.0f},
      {"1E", false, 0.0f},     {"0x10", false, 0.0f},  {"inf", false, 0.0f},
  };
  for (const auto& c : cases) {
    float v = -99.0f;
    bool ok = fd::parse_answer(c.typed, static_cast<int>(std::strlen(c.typed)), v);
    EXPECT_EQ(ok, c.ok) << '"' << c.typed << '"';
    if (c.ok) {
      EXPECT_EQ(v, c.v) << '"' << c.typed << '"';
    }
  }
}

TEST(Answer, LeadingValueOfACountAnswer) {
  const struct {
    const char* typed;
    double v;
  } cases[] = {
      {"-2", -2.0}, {" - 2 ", -2.0},  {"3 species", 3.0}, {"abc", 0.0},
      {"1E", 1.0},  {"2.5e1x", 25.0}, {"", 0.0},          {"1 2", 12.0},  // blanks removed
  };
  for (const auto& c : cases)
    EXPECT_EQ(fd::leading_value(c.typed, static_cast<int>(std::strlen(c.typed))), c.v)
        << '"' << c.typed << '"';
}

TEST(LabelOrder, FromTheLetterText) {
  const struct {
    const char* letters;
    int order[4];
  } cases[] = {
      {"L M H", {2, 3, 1, 4}},   {"M L H", {1, 3, 2, 4}}, {"L H", {2, 1, 3, 4}},
      {"M L A H", {1, 4, 3, 2}},  // the last slot second, the slot M first
      {"L M A H", {2, 1, 3, 2}},  // the two exchanges collide: M twice, H never
      {"L M H ", {2, 1, 2, 4}},   // a trailing blank makes it a long text
      {"ABC", {1, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    static fd::State st;
    std::strcpy(st.label_letters, c.letters);
    st.label_len = static_cast<int>(std::strlen(c.letters));
    fd::order_from_letters(st);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(st.label_order[k + 1], c.order[k]) << c.letters;
  }
}

TEST(Clock, RunningTimeInMinutesCutToHundredths) {
  EXPECT_EQ(fd::elapsed_minutes(100.0f, 100.0f), 0.0f);
  EXPECT_FLOAT_EQ(fd::elapsed_minutes(0.0f, 90.0f), 1.5f);
  EXPECT_FLOAT_EQ(fd::elapsed_minutes(86390.0f, 10.0f), 0.33f);  // across midnight
}

// A plot file in fracdist's layout: `blocks` point blocks of `listed` values each.
std::string plot_text(int listed, int table, int components, int blocks, bool end_mark,
                      const char* grid = "    2.0000   12.0010    0.1000") {
  std::string s = "TITLE\r\n";
  s += grid;
  s += "\r\n";
  char line[64];
  std::snprintf(line, sizeof line, "%4d%4d%4d\r\n", listed, table, components);
  s += line;
  for (int i = 0; i < blocks; ++i)
    for (int j = 1; j <= listed; ++j) s += "  500\r\n";
  if (end_mark) s += " -1\r\n";
  for (int j = 1; j <= table; ++j) {
    std::snprintf(line, sizeof line, "%3d%11.4f", j, 1.5);
    s += line;
    for (int k = 1; k <= components; ++k) s += "   1";
    s += "\r\n";
  }
  for (int k = 1; k <= components; ++k) s += "    0.100E-02,CU      \r\n";
  s += "  0\r\n";
  return s;
}

// Reads the text as a plot file; returns "" or the failure.
std::string read_plot(const std::string& text, fd::State& st) {
  char path[] = "/tmp/fracdraw-plot-XXXXXX";
  int fdesc = mkstemp(path);
  EXPECT_GE(fdesc, 0);
  EXPECT_EQ(write(fdesc, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(fdesc);
  std::FILE* quiet = std::tmpfile();
  fd::console_use(quiet);
  fd::DataFile file;
  fd::open_data(file, path);
  fd::FileError err{};
  bool ok = fd::read_title(st, file, err) && fd::read_grid_and_counts(st, file, err) &&
            fd::read_points(st, file, err) && fd::read_tables(st, file, err);
  fd::close_data(file);
  fd::console_use(stdout);
  std::fclose(quiet);
  unlink(path);
  return ok ? "" : err.text;
}

TEST(PlotFile, PointsUpToTheEndMarkAndNoMoreThan121) {
  const struct {
    int blocks;
    bool end_mark;
    int last_point;  // -2: refused
  } cases[] = {
      {11, true, 10},   {110, true, 100},  // only points 0 to 100 are drawn
      {121, true, 100},                    // a full grid of points 0 to 120, then its end mark
      {122, true, -2},  {121, false, -2},
  };
  for (const auto& c : cases) {
    static fd::State st;
    st = fd::State{};
    std::string err = read_plot(plot_text(2, 2, 2, c.blocks, c.end_mark), st);
    if (c.last_point == -2) {
      EXPECT_NE(err.find("point"), std::string::npos) << c.blocks << ": " << err;
    } else {
      EXPECT_EQ(err, "") << c.blocks;
      EXPECT_EQ(st.last_point, c.last_point) << c.blocks;
      EXPECT_EQ(st.pct[c.blocks - 1][2], 500);
      EXPECT_STREQ(st.component_name[2], "CU      ");  // verbatim, trailing blanks kept
    }
  }
}

TEST(PlotFile, RefusesWhatItCannotDraw) {
  const struct {
    std::string text;
    const char* failure;
  } cases[] = {
      {plot_text(100, 100, 3, 2, true), "line 3: more than 99 curves"},
      {plot_text(3, 3, 14, 2, true), "line 3: more than 13 components"},
      {plot_text(2, 2, 2, 2, true, "2 2.9 0.1"), "line 2: the pH range of the grid"},
      {plot_text(2, 2, 2, 2, true, "2 12 0.001"), "too small to give one dot"},
      {plot_text(2, 2, 2, 2, true, "0 1e30 1e27"), "is wider than 1800 units"},
      {"TITLE\r\n2 12 0.1\r\n2.5 2 2\r\n", "line 3: the counts must be whole"},
      {"TITLE\r\n2 12 0.1\r\n1 1 1\r\n5 -1\r\n1 1.5 40000\r\n",
       "coefficient 40000 in species line 1"},
      {"TITLE\r\n2 12\r\n", "the file ends after line 2, in the grid line"},
      {"", "the file is empty"},
  };
  for (const auto& c : cases) {
    static fd::State st;
    st = fd::State{};
    std::string err = read_plot(c.text, st);
    EXPECT_NE(err.find(c.failure), std::string::npos) << "got: " << err;
  }
}

// Files the page is drawn from although they look wrong: the end mark inside a block ends the
// blocks there, more curves than species lines, one point with a step far wider than the graph.
TEST(PlotFile, ReadsWhatThePageCanStillDraw) {
  const struct {
    std::string text;
    int last_point;
    int listed, table;
    float first_coefficient_of_last_line;
  } cases[] = {
      {"T\r\n2 12 1\r\n3 2 1\r\n1 2 3 4 5 -1\r\n1 5 1\r\n2 6 2\r\n.1,A\r\n0\r\n", 0, 3, 2, 2},
      {plot_text(4, 3, 3, 2, true), 1, 4, 3, 1},
      {plot_text(2, 2, 2, 1, true, "2 12 25"), 0, 2, 2, 1},
  };
  for (const auto& c : cases) {
    static fd::State st;
    st = fd::State{};
    EXPECT_EQ(read_plot(c.text, st), "") << c.text;
    EXPECT_EQ(st.last_point, c.last_point) << c.text;
    EXPECT_EQ(st.listed_count, c.listed);
    EXPECT_EQ(st.table_count, c.table);
    EXPECT_EQ(st.stoich[c.table][1], c.first_coefficient_of_last_line);  // read in step
  }
}

TEST(PlotFile, SixteenBitValuesRoundToEvenAndStopAt32767) {
  static fd::State st;
  st = fd::State{};
  std::string err = read_plot(
      "T\r\n2 12 .1\r\n3 3 1\r\n40000 2.5 3.5\r\n-1\r\n1 2 -2.5\r\n2 0 0\r\n3 0 0\r\n.1,A\r\n0\r\n",
      st);
  EXPECT_EQ(err, "");
  EXPECT_EQ(st.pct[0][1], 32767);
  EXPECT_EQ(st.pct[0][2], 2);
  EXPECT_EQ(st.pct[0][3], 4);
  EXPECT_EQ(st.stoich[1][1], -2);
  EXPECT_EQ(st.last_point, 0);
}

}  // namespace
