// Data file reader: what a well-formed file gives, and every way a file can fail.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "fixture.h"

namespace stab::test {
namespace {

using Failure = LoadResult::Failure;

const std::string head =
    "TITRATION OF A DIPROTIC LIGAND WITH COPPER\n"
    "LIGAND   0.10000-10.0000\n"
    "COPPER   0.10000 -2.7000\n"
    "HYDROGEN 0.20000 0.00000\n"
    "END      0.00000\n"
    " 50.0000  0.1000  0.0500  0.0000\n";
const std::string species =
    "   0.000 1  1 1  0 1  0\n"
    "   9.500 1  1 1  0 1  1\n"
    "   0.000 1  0 1  1 1  0\n"
    "   8.200 1  1 1  1 1  0\n"
    "   0.000 1  0 1  0 1  1\n"
    " -13.780 1  0 1  0 1 -1\n"
    "   0.000 0\n";
const std::string points =
    "  0.0000  2.9995 -4.0000  0.0020  0.0000\n"
    "  0.1000  3.0969\n"
    "  0.2000  3.2220\n";

std::string repeat(const std::string& line, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += line;
  return s;
}

TEST(Reader, WellFormedFile) {
  State& st = fresh_state();
  ASSERT_EQ(load_text(st, head + species + points).failure, Failure::none);
  EXPECT_EQ(st.component_count, 3);
  EXPECT_EQ(st.species_count, 6);
  EXPECT_EQ(st.point_count, 3);
  EXPECT_EQ(std::string(st.component_name[2], name_len), "COPPER  ");
  EXPECT_EQ(st.stoich[6][3], -1);
  EXPECT_DOUBLE_EQ(st.log_beta[6], -13.78);
  EXPECT_DOUBLE_EQ(st.excess_acid_mmol, 0.05);
  // The first point line replaces the component lines' guesses; a negative guess is a
  // logarithm; a zero proton guess becomes 10^-pH.
  EXPECT_DOUBLE_EQ(st.free_conc[1][1], 1e-4);
  EXPECT_DOUBLE_EQ(st.free_conc[1][2], 0.002);
  EXPECT_DOUBLE_EQ(st.free_conc[2][3], std::pow(10.0, -3.0969));
  EXPECT_EQ(st.free_conc[2][1], 0.0);  // left for the compute pass to continue into
  // Proton total: millimoles plus excess acid less the base added, over the total volume.
  EXPECT_DOUBLE_EQ(st.total_conc[2][3], (0.2 - 0.1 * 0.1 + 0.05) / 50.1);
  EXPECT_DOUBLE_EQ(st.a_value[1][1], -0.5);
}

TEST(Reader, ImpliedDecimalsAndEndOfComponents) {
  State& st = fresh_state();
  // 500 without a point in an F8.5 field is 0.005; a component line with 0 mmol ends the list
  // even though component-like lines follow (they are then read as parameters and species).
  const std::string text =
      "T\n"
      "METAL        500\n"
      "HYDROGEN 0.20000\n"
      "STOP     0.00000\n"
      " 50.0000  0.1000\n"
      "   0.000 1  1 1  0\n"
      "   0.000 1  0 1  1\n"
      "   0.000   5 1  1\n"
      "  0.0000  3.0000  0.0010\n";
  ASSERT_EQ(load_text(st, text).failure, Failure::none);
  EXPECT_EQ(st.component_count, 2);
  EXPECT_DOUBLE_EQ(st.total_mmol[1], 0.005);
  EXPECT_EQ(st.species_count, 2);  // a blank first tag ends the species, coefficients or not
  EXPECT_EQ(st.point_count, 1);
}

TEST(Reader, DeriveOnlyKeepsLogarithmicGuesses) {
  State& st = fresh_state();
  ASSERT_EQ(load_text(st, head + species + points).failure, Failure::none);
  st.free_conc[2][1] = -5.0;
  st.free_conc[2][3] = -3.0;
  int mode = 1;
  read_data_file(st, mode);
  EXPECT_EQ(st.free_conc[2][1], -5.0);
  EXPECT_DOUBLE_EQ(st.free_conc[2][3], 1e-3);  // the proton's is converted in both modes
}

TEST(Reader, ZeroAmountsGiveZeroNotInfinity) {
  State& st = fresh_state();
  ASSERT_EQ(load_text(st, head + species + points).failure, Failure::none);
  st.total_mmol[2] = 0;
  st.initial_volume = 0;
  derive(st, false);
  for (int j = 1; j <= st.point_count; ++j)
    for (int k = 1; k <= 3; ++k) {
      EXPECT_TRUE(std::isfinite(st.total_conc[j][k])) << j << "," << k;
      EXPECT_TRUE(std::isfinite(st.a_value[j][k])) << j << "," << k;
    }
  EXPECT_EQ(st.a_value[2][2], 0.0);
  EXPECT_EQ(st.total_conc[1][1], 0.0);  // point 1 has no volume at all
}

TEST(Reader, GuessWarningAfterEveryPointWhileMissing) {
  State& st = fresh_state();
  const std::string no_guess =
      "  0.0000  2.9995 -4.0000  0.0000\n"
      "  0.1000  3.0969\n"
      "  0.2000  3.2220\n";
  ASSERT_EQ(load_text(st, head + species + no_guess).failure, Failure::none);
  const std::string out = terminal_text(st);
  std::size_t count = 0;
  for (std::size_t p = out.find("FIRST DATA POINT NEEDS A GUESS VALUE"); p != std::string::npos;
       p = out.find("FIRST DATA POINT NEEDS A GUESS VALUE", p + 1))
    ++count;
  EXPECT_EQ(count, 3u);
}

TEST(Reader, EchoShowsEveryRecordAsRead) {
  State& st = fresh_state();
  ASSERT_EQ(load_text(st, head + species + points, true).failure, Failure::none);
  const std::string out = terminal_text(st);
  // The number read is echoed, not its power of ten; -10 does not fit F8.5.
  EXPECT_NE(out.find("\r\nLIGAND   0.10000********"), std::string::npos);
  EXPECT_NE(out.find("\r\n-13.78000 1  0   1  0   1 -1  "), std::string::npos);
  EXPECT_NE(out.find("\r\n  0.00000 0  0   0  0   0  0  "), std::string::npos);  // end line
  // The point echo has no leading blank: its first column is carriage control.
  EXPECT_NE(out.find("\r\n 0.0000  2.9995 -4.0000  0.0020  0.0000\r\n"), std::string::npos);
}

TEST(Reader, Capacities) {
  const std::string seven_components =
      "SEVEN\n" + repeat("L        0.10000\n", 6) + "HYDROGEN 0.20000\nEND      0.00000\n" +
      " 50.0000  0.1000\n" + repeat("   1.000 1  1 1  0 1  0 1  0 1  0 1  0 1  0\n", 220) +
      "   0.000 0\n" + repeat("  0.1000  3.0000\n", 221);
  State& st = fresh_state();
  LoadResult r = load_text(st, seven_components);
  ASSERT_EQ(r.failure, Failure::none);
  EXPECT_EQ(st.component_count, 7);
  EXPECT_EQ(st.species_count, 220);
  EXPECT_EQ(st.point_count, 221);

  State& full = fresh_state();
  const std::string all_species =
      head + repeat("   1.000 1  1 1  0 1  0\n", 221) + "   0.000 0\n" + points;
  ASSERT_EQ(load_text(full, all_species).failure, Failure::none);
  EXPECT_EQ(full.species_count, 221);
}

TEST(Reader, Failures) {
  const std::string full = head + species + points;
  const struct {
    const char* name;
    std::string text;
    Failure failure;
    long line;
    const char* section;
  } cases[] = {
      {"empty file", "", Failure::ended, 0, "title"},
      {"ends in components", "T\nL        0.10000\n", Failure::ended, 2, "component"},
      {"ends before parameters", head.substr(0, head.rfind(" 50.0")), Failure::ended, 5,
       "parameter"},
      {"ends in species", head + species.substr(0, 48), Failure::ended, 8, "species"},
      {"malformed millimoles", "T\nL        0.1O000\n", Failure::unreadable, 2, "component"},
      {"malformed parameter", head.substr(0, head.rfind(" 50.0")) + " 50.0000  0.1.00\n",
       Failure::unreadable, 6, "parameter"},
      {"malformed log beta", head + "   9.5OO 1  1 1  0 1  1\n", Failure::unreadable, 7, "species"},
      {"malformed coefficient", head + "   9.500 1  x 1  0 1  1\n", Failure::unreadable, 7,
       "species"},
      {"malformed point", head + species + "  0.0000  2.99,5\n", Failure::unreadable, 14, "point"},
      {"no component", "T\nL        0.00000\n", Failure::no_component, 2, "component"},
      {"eight components", "T\n" + repeat("L        0.10000\n", 7) + "HYDROGEN 0.20000\n",
       Failure::too_many_components, 9, "component"},
      {"222 species", head + repeat("   1.000 1  1 1  0 1  0\n", 222), Failure::too_many_species,
       228, "species"},
      {"222 points", head + species + repeat("  0.1000  3.0000\n", 222), Failure::too_many_points,
       235, "point"},
  };
  for (const auto& c : cases) {
    State& st = fresh_state();
    LoadResult r = load_text(st, c.text);
    EXPECT_EQ(r.failure, c.failure) << c.name;
    EXPECT_EQ(r.line, c.line) << c.name;
    EXPECT_STREQ(r.section, c.section) << c.name;
  }
  State& st = fresh_state();
  EXPECT_EQ(load_text(st, full).failure, Failure::none);
}

}  // namespace
}  // namespace stab::test
