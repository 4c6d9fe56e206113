// Distributions computed from known constants must give those constants back: a triprotic
// acid against its closed-form fractions, and a metal hydroxide that precipitates and
// redissolves against its solubility.
#include <gtest/gtest.h>

#include <cmath>

#include "model_fixture.h"

namespace {

using fdtest::component;
using fdtest::entry;

// H3L: log beta of HL, H2L, H3L are 12.35, 19.55 and 21.70; 1 mmol in 50 mL.
std::string triprotic() {
  return "TRIPROTIC ACID\n" + component("L", 1.0) + component("H", 1.0) + "\n   50.0\n" +
         entry(0.0, {1, 0}) + entry(12.35, {1, 1}) + entry(19.55, {1, 2}) + entry(21.70, {1, 3}) +
         entry(0.0, {0, 1}) + entry(-13.78, {0, -1}) + "\n";
}

TEST(Triprotic, FractionsFollowTheConstantsOverTheGrid) {
  auto m = fdtest::load_model(triprotic());
  fd::State& st = *m;
  const double log_beta[4] = {0.0, 12.35, 19.55, 21.70};
  for (int i = 0; i <= 100; ++i) {
    const double ph = 2.0 + 0.1 * i;
    fdtest::at_ph(st, ph);
    double sum = 0, weight[4];
    for (int n = 0; n < 4; ++n) sum += weight[n] = std::pow(10.0, log_beta[n] - n * ph);
    double ligand_percent = 0;
    for (int n = 0; n < 4; ++n) {
      EXPECT_NEAR(fdtest::percent(st, n + 1), 100 * weight[n] / sum, 0.05) << "pH " << ph;
      ligand_percent += fdtest::percent(st, n + 1);
    }
    EXPECT_NEAR(ligand_percent, 100.0, 0.1) << "pH " << ph;
  }
}

TEST(Triprotic, MiddleSpeciesMeetAtTheirPk) {
  auto m = fdtest::load_model(triprotic());
  fd::State& st = *m;
  for (double ph = 2.0; ph < 7.2; ph += 0.5) fdtest::at_ph(st, ph);  // arrive as a grid would
  fdtest::at_ph(st, 7.20);
  EXPECT_NEAR(fdtest::percent(st, 2), 50.0, 0.5);
  EXPECT_NEAR(fdtest::percent(st, 3), 50.0, 0.5);
}

// M(OH)2(s), amphoteric: log Ksp 12 for M - 2 H, so [M] = 10^12 [H]^2 at saturation, and
// the hydroxo complexes M(OH)3 and M(OH)4 make it dissolve again at high pH. 0.05 mmol
// in 50 mL: 1.0E-3 mol/L of M.
const double log_ksp = 12.0;
const double hydroxo[5] = {0.0, -9.0, 0.0, -28.0, -38.0};  // log beta of M(OH)n, n = 0..4

std::string hydroxide(double mmol) {
  return "AMPHOTERIC HYDROXIDE\n" + component("M", mmol) + component("H", 1.0) + "\n   50.0\n" +
         entry(0.0, {1, 0}) + entry(hydroxo[1], {1, -1}) + entry(hydroxo[3], {1, -3}) +
         entry(hydroxo[4], {1, -4}) + entry(0.0, {0, 1}) + entry(-14.0, {0, -1}) + "\n" +
         entry(log_ksp, {1, -2});
}

// Dissolved M of the species of the model above.
double dissolved(const fd::State& st) {
  return st.species_conc[1] + st.species_conc[2] + st.species_conc[3] + st.species_conc[4];
}

// Dissolved M in equilibrium with the solid at this pH.
double solubility(double ph) {
  const double free_m = std::pow(10.0, log_ksp - 2 * ph);
  return free_m * (1 + std::pow(10.0, hydroxo[1] + ph) + std::pow(10.0, hydroxo[3] + 3 * ph) +
                   std::pow(10.0, hydroxo[4] + 4 * ph));
}

TEST(MetalHydroxide, PrecipitatesWhereOversaturatedAndRedissolves) {
  auto m = fdtest::load_model(hydroxide(0.05), 1);
  fd::State& st = *m;
  const double total = 1.0e-3;
  const double tolerance =
      std::pow(10.0, static_cast<double>(1.0e-3f)) - 1;  // default log tolerance
  bool formed = false, redissolved = false;
  for (int i = 0; i <= 90; ++i) {
    const double ph = 4.0 + 0.1 * i;
    fdtest::at_ph(st, ph);
    const double solid = st.species_conc[7];
    const double sol = solubility(ph);
    EXPECT_NEAR(dissolved(st) + solid, total, total * 1e-5) << "mass balance at pH " << ph;
    if (solid > 0) {
      formed = true;
      EXPECT_FALSE(redissolved) << "solid again at pH " << ph;
      EXPECT_LE(dissolved(st), sol * (1 + tolerance)) << "pH " << ph;
      EXPECT_NEAR(st.species_conc[1], std::pow(10.0, log_ksp - 2 * ph),
                  st.species_conc[1] * tolerance)
          << "free M at saturation, pH " << ph;
    } else {
      if (formed) redissolved = true;
      EXPECT_LE(total, sol * (1 + tolerance)) << "oversaturated without solid at pH " << ph;
    }
    // Where the solution is clearly oversaturated, the solid is there.
    if (sol < 0.9 * total) {
      EXPECT_GT(solid, 0) << "pH " << ph;
    }
  }
  EXPECT_TRUE(formed);
  EXPECT_TRUE(redissolved);
}

TEST(MetalHydroxide, StrongOversaturationAtTheFirstPointKeepsTotalsPositive) {
  // At pH 9 the solution is some 500 times oversaturated before anything precipitates;
  // repeating the first move would take the dissolved total below zero.
  auto m = fdtest::load_model(hydroxide(0.05), 1);
  fd::State& st = *m;
  fdtest::at_ph(st, 9.0);
  EXPECT_GT(st.total_conc[1], 0);
  EXPECT_NEAR(dissolved(st), solubility(9.0), solubility(9.0) * 0.01);
  EXPECT_NEAR(dissolved(st) + st.species_conc[7], 1.0e-3, 1.0e-8);
}

}  // namespace
