// Number conversions of curveconv: report columns read by the free-format rule, the terminal's
// shortest text and the ###.#### picture of the XY files.
#include "numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "report_reader.h"

namespace {

using cc::ScanStatus;

TEST(ScanFree, FreeFormatRule) {
  // clang-format off
  const struct { const char* field; float v; } cases[] = {
    {"     0.512", 0.512f},
    {"    -0.250", -0.25f},
    {" 4 . 0 8 7", 4.087f},     // blanks anywhere are ignored
    {"",           0.0f},       // no characters
    {"       abc", 0.0f},       // no digits give 0
    {"**********", 0.0f},       // an overflowed F10.3 field
    {"--3",        0.0f},       // the second sign cannot belong to the number
    {"-",          0.0f},
    {".",          0.0f},
    {"E5",         0.0f},       // an exponent needs a mantissa
    {"+7",         7.0f},
    {"-.5",        -0.5f},
    {"1.2.3",      1.2f},       // stops at the second point
    {"12abc",      12.0f},
    {"1.5E",       1.5f},       // an exponent without digits is not part of the number
    {"1.5E+",      1.5f},
    {"1.5-3",      1.5f},       // no exponent without its letter
    {"2.5E-3",     0.0025f},
    {"2.5d2",      250.0f},     // D and lower case work as the exponent letter
    {"1 E 1",      10.0f},
    {"\t5",        0.0f},       // a tab is no blank
    {"3.4E38",     3.4e38f},
    {"1E-50",      0.0f},       // below the single range: reads as 0
    {"0.1",        0.1f},       // rounded once, to the nearest single
  };
  // clang-format on
  for (const auto& c : cases) {
    float v = -99.0f;
    EXPECT_EQ(cc::scan_free(c.field, std::strlen(c.field), v), ScanStatus::ok) << c.field;
    EXPECT_EQ(v, c.v) << '"' << c.field << '"';
  }
}

TEST(ScanFree, ZeroIsPositive) {
  for (const char* field : {"-0.000", "-0", "-1E-60"}) {
    float v = 1.0f;
    cc::scan_free(field, std::strlen(field), v);
    EXPECT_EQ(v, 0.0f) << field;
    EXPECT_FALSE(std::signbit(v)) << field;
  }
}

TEST(ScanFree, BeyondSingleRangeLeavesValue) {
  for (const char* field : {"1.0E+39", "-3.5E38", "1E99999"}) {
    float v = 42.0f;
    EXPECT_EQ(cc::scan_free(field, std::strlen(field), v), ScanStatus::out_of_range) << field;
    EXPECT_EQ(v, 42.0f) << field;
  }
}

TEST(ScanColumns, RangeOfShortLines) {
  const std::string row = "   1        2.500     0.512     4.087     4.100    -0.013";
  // clang-format off
  const struct { std::size_t length; int first, last; float v; } cases[] = {
    {row.size(), 18, 27, 0.512f},
    {row.size(), 38, 47, 4.1f},
    {24,         18, 27, 0.0f},   // "     0." : the line stops inside the range
    {25,         18, 27, 0.5f},   // "     0.5"
    {17,         18, 27, 0.0f},   // the line ends right before the range
    {0,          18, 27, 0.0f},
  };
  // clang-format on
  for (const auto& c : cases) {
    float v = -99.0f;
    EXPECT_EQ(cc::scan_columns(row.data(), c.length, c.first, c.last, v), ScanStatus::ok);
    EXPECT_EQ(v, c.v) << c.length << " " << c.first;
  }
}

std::string item(float v) {
  char t[cc::number_text_capacity];
  std::size_t n = cc::numeric_item(v, t);
  return std::string(t, n);
}

TEST(NumericItem, ShortestSevenDigitForm) {
  // clang-format off
  const struct { float v; const char* out; } cases[] = {
    {0.0f,         " 0 "},
    {0.512f,       " .512 "},         // no zero before the point
    {-0.25f,       "-.25 "},
    {4.1f,         " 4.1 "},          // 4.0999999 as a single: 7 digits give 4.1
    {300.0f,       " 300 "},
    {0.001f,       " .001 "},
    {0.00015f,     " .00015 "},
    {1e-7f,        " .0000001 "},     // 7 places after the point still fixed
    {1.5e-7f,      " 1.5E-07 "},      // 8 places: exponent form
    {2.5e-8f,      " 2.5E-08 "},
    {1234567.0f,   " 1234567 "},
    {1e7f,         " 1E+07 "},        // 8 digits before the point: exponent form
    {12345685.0f,  " 1.234568E+07 "}, // a tie in the 8th digit goes to the even 8
    {16777215.0f,  " 1.677722E+07 "}, // ... and the odd 1 goes up to 2
    {-1234.567f,   "-1234.567 "},
    {-3.0e38f,     "-3E+38 "},
    {1.0e-40f,     " 9.999946E-41 "}, // a subnormal single
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(item(c.v), c.out) << c.v;
}

std::string pic(float v) {
  char t[cc::number_text_capacity];
  std::size_t n = cc::picture(v, t);
  return std::string(t, n);
}

TEST(Picture, FourDecimalsInEightColumns) {
  // clang-format off
  const struct { float v; const char* out; } cases[] = {
    {0.512f,     "  0.5120"},
    {-0.25f,     " -0.2500"},
    {0.0f,       "  0.0000"},
    {0.03125f,   "  0.0312"},     // exactly halfway: ties to even
    {0.09375f,   "  0.0938"},
    {-0.03125f,  " -0.0312"},
    {-0.00001f,  " -0.0000"},     // rounds to zero but keeps its minus
    {999.9999f,  "999.9999"},
    {-99.99f,    "-99.9900"},     // the minus takes one of the three places
    {-99.99996f, "%-100.0000"},   // rounding makes it too wide
    {-100.0f,    "%-100.0000"},
    {1.2345e10f, "%12344999936.0000"},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(pic(c.v), c.out) << c.v;
}

TEST(HeadMatcher, FindsColumnHeadAnywhere) {
  // clang-format off
  const struct { const char* line; bool found; } cases[] = {
    {"    PHCALC", true},
    {"PPHCALC", true},             // the match restarts at the second P
    {"PHCALPHCALC", true},
    {"PHCAL C", false},
    {"phcalc", false},
  };
  // clang-format on
  for (const auto& c : cases) {
    cc::HeadMatcher m;
    for (const char* s = c.line; *s; ++s) m.feed(*s);
    EXPECT_EQ(m.found, c.found) << c.line;
  }
}

}  // namespace
