// The point solver and the solid search where the model gives them nothing to work with:
// they must end, and leave finite, meaningful numbers.
#include <gtest/gtest.h>

#include <cmath>

#include "model_fixture.h"

namespace {

using fdtest::component;
using fdtest::entry;

// A and B each form one complex with hydroxide.
std::string two_metals(const char* a_line) {
  return "TWO METALS\n" + std::string(a_line) + component("B", 0.05) + component("H", 1.0) +
         "\n   50.0\n" + entry(0.0, {1, 0, 0}) + entry(0.0, {0, 1, 0}) + entry(-8.0, {1, 0, -1}) +
         entry(-7.0, {0, 1, -1}) + entry(0.0, {0, 0, 1}) + "\n";
}

TEST(Solver, ZeroStartValueStaysZeroWithoutSpoilingTheOthers) {
  // 10^-400 is 0: species of A are 0, species of B are still computed.
  auto m = fdtest::load_model(two_metals("A        0.05000-400.000\n"));
  fd::State& st = *m;
  fdtest::at_ph(st, 7.0);
  EXPECT_EQ(st.free_conc[1], 0.0);
  EXPECT_EQ(st.species_conc[1], 0.0);
  EXPECT_EQ(st.species_conc[3], 0.0);
  for (int j = 1; j <= st.species_count; ++j) EXPECT_TRUE(std::isfinite(st.species_conc[j])) << j;
  EXPECT_EQ(st.species_conc[5], 1.0e-7);
  EXPECT_GT(st.species_conc[2], 0.0);
}

TEST(Solver, HalvingStopsWhenNoFactorMakesTheValuePositive) {
  auto m = fdtest::load_model(two_metals("A        0.05000\n"));
  fd::State& st = *m;
  fdtest::at_ph(st, 7.0);  // a nonzero determinant has been met
  const double b = st.free_conc[2];
  st.free_conc[1] = 0;
  fdtest::at_ph(st, 7.0);
  EXPECT_EQ(st.free_conc[1], 0.0);
  EXPECT_NEAR(st.free_conc[2], b, b * 1e-6);
}

TEST(Solver, SingularJacobianBeforeAnyDeterminantMakesNoStep) {
  // C is in no species: its balance has no derivative, so the Jacobian is singular.
  const std::string model = "NO SPECIES OF C\n" + component("L", 1.0) + component("C", 0.5) +
                            component("H", 1.0) + "\n   50.0\n" + entry(0.0, {1, 0, 0}) +
                            entry(9.0, {1, 0, 1}) + entry(0.0, {0, 0, 1}) + "\n";
  auto m = fdtest::load_model(model);
  fd::State& st = *m;
  const double start = st.free_conc[1];
  fdtest::at_ph(st, 5.0);
  EXPECT_EQ(st.iterations, 2);
  EXPECT_EQ(st.step_sum, 0.0);
  EXPECT_EQ(st.free_conc[1], start);
}

TEST(Solids, SearchEndsForASolidThatMovesNothing) {
  // The solid holds only the hydrogen ion: no move changes anything, and it stays
  // oversaturated below pH 5.
  const std::string model = "PROTON SOLID\n" + component("L", 1.0) + component("H", 1.0) +
                            "\n   50.0\n" + entry(0.0, {1, 0}) + entry(0.0, {0, 1}) + "\n" +
                            entry(-5.0, {0, 1});
  auto m = fdtest::load_model(model, 1);
  fd::State& st = *m;
  fdtest::at_ph(st, 3.0);
  EXPECT_EQ(st.total_conc[1], 0.02);
  EXPECT_EQ(st.species_conc[3], 0.0);
}

}  // namespace
