// readers_test.cpp: the data readers (CSV, xy, SUPERQUAD, classic FOR004.DAT files), the
// classic export and `eqfit import`, on small fixtures and on the real data sets.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "data_readers.h"

namespace {

const std::string datasets = DATASETS;

eq::DataSpec csv(std::string volume = "", std::string ph = "") {
  eq::DataSpec s;
  s.volume_column = std::move(volume);
  s.ph_column = std::move(ph);
  return s;
}

std::string error_of(std::string_view text, const eq::DataSpec& spec) {
  try {
    eq::parse_data(text, "t.csv", spec);
  } catch (const eq::InputError& e) {
    return e.what();
  }
  return "(no error)";
}

// Every delimiter, header and comment lines, columns by name or number: the same two points.
TEST(TableReader, DelimitersHeadersAndColumns) {
  const struct {
    const char* label;
    const char* text;
    eq::DataSpec spec;
  } cases[] = {
      {"comma, by name", "# a comment\nvolume_mL,emf,pH\n0.5,200,2.25\n1.0,190,2.5\n",
       csv("volume_mL", "pH")},
      {"comma, by number", "vol,pH,x\n0.5,2.25,a\n1.0,2.5,b\n", csv("1", "2")},
      {"semicolon, decimal comma", "Volume;pH\r\n0,5;2,25\r\n1,0;2,5\r\n", csv()},
      {"tab, quoted header", "\"V (mL)\"\t\"pH\"\n0.5\t2.25\n\n1.0\t2.5\n", csv("V (mL)", "PH")},
      {"blanks, no header", "  0.5   2.25\n1.0 2.5", csv()},
      {"title line, then header", "Titration 3, 25 C\nV pH\n0.5 2.25\n# mid comment\n1 2.5\n",
       csv("V", "pH")},
      {"BOM and CR LF", "\xEF\xBB\xBFV,pH\r\n+0.5,2.25\r\n1e0,25E-1\r\n", csv()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const eq::DataSet d = eq::parse_data(c.text, "t.csv", c.spec);
    ASSERT_EQ(d.points.size(), 2u);
    EXPECT_DOUBLE_EQ(d.points[0].volume_ml, 0.5);
    EXPECT_DOUBLE_EQ(d.points[0].ph, 2.25);
    EXPECT_DOUBLE_EQ(d.points[1].volume_ml, 1.0);
    EXPECT_DOUBLE_EQ(d.points[1].ph, 2.5);
    EXPECT_TRUE(d.amounts.mmol.empty());
  }
}

TEST(TableReader, EmfColumnWithElectrode) {
  eq::DataSpec s;
  s.emf_column = "emf_mV";
  s.e0 = 407.24;
  s.slope = 59.1686;
  const eq::DataSet d = eq::parse_data("volume_mL,emf_mV\n0.625,273.2\n", "t.csv", s);
  ASSERT_EQ(d.points.size(), 1u);
  EXPECT_NEAR(d.points[0].ph, (407.24 - 273.2) / 59.1686, 1e-12);
  EXPECT_EQ(d.points[0].line, 2);
}

// Refusals: the message names the file and line, or the column; a pH that cannot be read is
// never taken as 0 and a faulty row is never passed over as a header.
TEST(TableReader, Refusals) {
  eq::DataSpec emf_only;
  emf_only.emf_column = "2";
  const struct {
    const char* label;
    const char* text;
    eq::DataSpec spec;
    const char* message;
  } cases[] = {
      {"non-number after data", "V,pH\n0.5,2.25\n1.0,x7\n", csv(),
       "t.csv:3: column 2: 'x7' is not a number"},
      {"text line after data", "V,pH\n0.5,2.25\nend of data\n", csv(),
       "t.csv:3: column 1: 'end of data' is not a number"},
      {"first row's pH unreadable", "V,pH\n0.5,?\n1.0,2.5\n", csv(),
       "t.csv:2: column 2: '?' is not a number"},
      {"empty field", "V,pH\n0.5,\n", csv(), "t.csv:2: column 2: empty, not a number"},
      {"missing column", "V pH\n0.5 2.25\n1.0\n", csv(), "t.csv:3: no column 2 in this line"},
      {"column beyond the row", "V,pH\n0.5,2.25\n", csv("1", "4"),
       "t.csv:2: no column 4 in this line (2 fields)"},
      {"column name not in header", "V,pH\n0.5,2.25\n", csv("V", "pH_derived"),
       "t.csv: no column named 'pH_derived' in the header"},
      {"empty data set", "# nothing\nV,pH\n\n", csv(), "t.csv: no data"},
      {"empty file", "", csv(), "t.csv: no data"},
      {"column 0", "1 2\n", csv("0", "2"), "t.csv: column 0: columns are numbered from 1"},
      {"emf without e0", "1 200\n", emf_only, "t.csv: an emf column needs e0 and slope"},
      {"infinite value", "V,pH\n0.5,1e999\n", csv(), "t.csv:2: column 2: '1e999' is not a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(error_of(c.text, c.spec).rfind(c.message, 0), 0u) << error_of(c.text, c.spec);
  }
}

// The real files: every point, the values of the first and last.
TEST(TableReader, RealDataSets) {
  eq::DataSpec gly = csv("volume_mL", "pH_derived");
  eq::DataSet d = eq::read_data(datasets + "/pyes-libeq-glycine/titration_1.csv", gly);
  ASSERT_EQ(d.points.size(), 183u);
  EXPECT_DOUBLE_EQ(d.points.front().volume_ml, 0.625);
  EXPECT_DOUBLE_EQ(d.points.front().ph, 2.2654);
  EXPECT_DOUBLE_EQ(d.points.back().ph, 11.6690);

  eq::DataSpec xy;
  xy.format = "xy";
  d = eq::read_data(datasets + "/titrafit-phosphoric/phosphoric acid.xy", xy);
  ASSERT_EQ(d.points.size(), 77u);
  EXPECT_DOUBLE_EQ(d.points.front().ph, 2.7);
  EXPECT_DOUBLE_EQ(d.points.back().volume_ml, 35.5);

  d = eq::read_data(datasets + "/naikymen-phosphoric/titrPho.csv", csv("Volume.mL", "pH"));
  ASSERT_EQ(d.points.size(), 86u);
  EXPECT_DOUBLE_EQ(d.points.front().ph, 1.44);
}

TEST(TableReader, MissingFileIsNamed) {
  try {
    eq::read_data("/nonexistent/data.csv", csv());
    FAIL();
  } catch (const eq::InputError& e) {
    EXPECT_EQ(std::string(e.what()), "/nonexistent/data.csv: cannot open the file");
  }
}

}  // namespace
