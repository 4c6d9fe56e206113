// Point solver and compute pass: the chemistry of data made from known constants, and the
// numerical trouble a titration can run into.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/compute_pass.h"
#include "engine/point_solver.h"
#include "fixture.h"

namespace stab::test {
namespace {

using Failure = LoadResult::Failure;

// The bundled example was made from known log beta values by a solver of its own: the true
// model must reproduce every measured pH, and moving any constant must spoil the fit.
TEST(Chemistry, KnownConstantsReproduceTheCurve) {
  State& st = example_state();
  int mode = 1;
  compute_pass(st, mode);
  EXPECT_LT(st.sigma_ph_fit, 0.001);
  for (int j = 1; j <= st.point_count; ++j) {
    EXPECT_NE(st.ph_calc[j], 0.0) << "point " << j << " did not converge";
    EXPECT_NEAR(st.ph_calc[j], st.ph[j], 0.001) << "point " << j;
  }

  const double best = st.sigma_ph_fit;
  for (int i = 1; i <= st.species_count; ++i) {
    if (st.log_beta[i] == 0.0) continue;  // free components
    for (double shift : {-0.05, 0.05}) {
      st.log_beta[i] += shift;
      int m = 0;
      compute_pass(st, m);
      EXPECT_GT(st.sigma_ph_fit, best + 0.001) << "species " << i << " shifted " << shift;
      st.log_beta[i] -= shift;
    }
  }
}

TEST(ComputePass, ExtrapolatedGuess) {
  const struct {
    const char* name;
    double ya, yb, ua, ub, u, want;
  } cases[] = {
      {"straight line", 1.0, 2.0, 1.0, 2.0, 3.0, 3.0},
      {"made positive", 2.0, 1.0, 1.0, 2.0, 4.0, 1.0},
      {"exactly zero: previous value", 2.0, 1.0, 1.0, 2.0, 3.0, 1.0},
      {"equal volumes: previous value", 2.0, 3.0, 1.0, 1.0, 2.0, 3.0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(extrapolate_guess(c.ya, c.yb, c.ua, c.ub, c.u), c.want) << c.name;
}

// A ligand, a metal that no species contains (its balance can never be met) and the proton.
const std::string odd_model =
    "ODD MODEL\n"
    "LIGAND   0.10000\n"
    "METAL    0.10000\n"
    "HYDROGEN 0.20000\n"
    "END      0.00000\n"
    " 50.0000  0.1000\n"
    "   0.000 1  1 1  0 1  0\n"
    "   9.500 1  1 1  0 1  1\n"
    "   0.000 1  0 1  0 1  1\n"
    " -13.780 1  0 1  0 1 -1\n"
    "   0.000 0\n"
    "  0.0000  2.7000 -3.0000 -3.0000\n"
    "  0.1000  2.8000 -3.0000 -3.0000\n"
    "  0.2000  2.9000 -3.0000 -3.0000\n";

void start_from_stored(State& st, int j) {
  st.species_cutoff = st.total_conc[st.point_count][1] * 1e-8;
  st.log_species_cutoff = std::log10(st.species_cutoff);
  st.iteration_limit = 30;
  st.diagnostics_off = 1;
  for (int k = 1; k <= st.component_count; ++k) st.point_conc[k] = st.free_conc[j][k];
}

TEST(PointSolver, SingularJacobianBeforeAnyDeterminantEndsThePoint) {
  State& st = fresh_state();
  ASSERT_EQ(load_text(st, odd_model).failure, Failure::none);
  start_from_stored(st, 2);
  const PointOutcome r = solve_point(st, 2);
  EXPECT_FALSE(r.converged);
  EXPECT_EQ(r.iterations, 1);
  EXPECT_EQ(st.ph_calc[2], 0.0);
  EXPECT_EQ(st.last_nonzero_det, 0.0);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(st.free_conc[2][k], st.free_conc[1][k]) << k;
}

TEST(PointSolver, SingularJacobianBorrowsTheLastDeterminant) {
  State& st = fresh_state();
  ASSERT_EQ(load_text(st, odd_model).failure, Failure::none);
  st.last_nonzero_det = 1e-12;
  start_from_stored(st, 1);
  const PointOutcome r = solve_point(st, 1);
  // The metal can not balance, so the point runs to the limit; the borrowed determinant stays.
  EXPECT_FALSE(r.converged);
  EXPECT_EQ(r.iterations, 30);
  EXPECT_EQ(st.last_nonzero_det, 1e-12);
  EXPECT_EQ(st.ph_calc[1], 0.0);
  for (int k = 1; k <= 3; ++k) EXPECT_TRUE(std::isfinite(st.point_conc[k]) && st.point_conc[k] > 0);
}

const std::string acid_model =
    "ACID\n"
    "LIGAND   0.10000\n"
    "HYDROGEN 0.10000\n"
    "END      0.00000\n"
    " 50.0000  0.1000\n"
    "   0.000 1  1 1  0\n"
    "   9.500 1  1 1  1\n"
    "   0.000 1  0 1  1\n"
    " -13.780 1  0 1 -1\n"
    "   0.000 0\n"
    "  0.5000  5.5000 -3.0000\n"
    "  1.0000  9.0000\n"
    "  1.5000 11.0000\n";

TEST(PointSolver, NonPositiveStartValueEndsThePoint) {
  State& st = fresh_state();
  ASSERT_EQ(load_text(st, acid_model).failure, Failure::none);
  st.first_point = 1;
  st.point_step = 1;
  start_from_stored(st, 2);
  st.point_conc[1] = 0.0;
  const PointOutcome r = solve_point(st, 2);
  EXPECT_FALSE(r.converged);
  EXPECT_EQ(r.iterations, 1);
  EXPECT_EQ(st.ph_calc[2], 0.0);
  EXPECT_EQ(st.free_conc[2][1], st.free_conc[1][1]);  // the neighbour's values
}

TEST(PointSolver, ZeroProtonTotalConvergesOnTheStepTest) {
  State& st = fresh_state();
  ASSERT_EQ(load_text(st, acid_model).failure, Failure::none);
  // 0.1 mmol of protons and 1.0 mL of 0.1 N base: the proton total at point 2 is exactly 0.
  ASSERT_EQ(st.total_conc[2][2], 0.0);
  st.first_point = 2;
  start_from_stored(st, 2);
  st.point_conc[1] = 1e-3;
  const PointOutcome r = solve_point(st, 2);
  EXPECT_TRUE(r.converged);
  // Half of the ligand's protons remain at pH = log K of HL.
  EXPECT_GT(st.ph_calc[2], 10.0);
  EXPECT_LT(st.ph_calc[2], 12.0);
}

TEST(PointSolver, ZeroComponentTotalNeverConverges) {
  State& st = fresh_state();
  ASSERT_EQ(load_text(st, acid_model).failure, Failure::none);
  st.total_mmol[1] = 0;
  derive(st, false);
  st.first_point = 1;
  st.point_step = 1;
  start_from_stored(st, 3);
  st.point_conc[1] = 1e-3;
  const PointOutcome r = solve_point(st, 3);
  EXPECT_FALSE(r.converged);
  EXPECT_EQ(r.iterations, 30);
  EXPECT_EQ(st.ph_calc[3], 0.0);
}

TEST(ComputePass, ModeChanges) {
  State& st = example_state();
  int mode = 1;
  compute_pass(st, mode);
  EXPECT_EQ(mode, 1);

  mode = -2;
  compute_pass(st, mode);
  EXPECT_EQ(mode, -1);

  // A silent pass meets a stored zero: from there it continues along the curve and prints.
  const long before = std::ftell(st.terminal.f);
  st.free_conc[10][2] = 0;
  mode = 0;
  compute_pass(st, mode);
  EXPECT_EQ(mode, 1);
  const std::string out = terminal_text(st).substr(static_cast<std::size_t>(before));
  EXPECT_EQ(out.substr(8, 3), " 10");  // the table starts at point 10
  EXPECT_NE(out.find("SIGMA PH FIT="), std::string::npos);
  EXPECT_LT(st.sigma_ph_fit, 0.001);

  // Nothing in the working range: nothing solved, SIGMA PH FIT 0.
  st.first_point = 5;
  st.last_point = 3;
  mode = 0;
  compute_pass(st, mode);
  EXPECT_EQ(st.sigma_ph_fit, 0.0);
}

TEST(ComputePass, UndefinedWeightRefusesThePass) {
  State& st = example_state();
  int mode = 1;
  compute_pass(st, mode);
  const double sigma = st.sigma_ph_fit;
  const double ph5 = st.ph_calc[5];
  st.ph[6] = st.ph[4];  // point 5 now has equal pH at its neighbours
  st.last_point = 10;
  const long before = std::ftell(st.terminal.f);
  mode = -2;
  compute_pass(st, mode);
  const std::string out = terminal_text(st).substr(static_cast<std::size_t>(before));
  EXPECT_EQ(out, "\r\nNO WEIGHT FOR POINT   5 (EQUAL PH AT ITS NEIGHBOURS): NOT COMPUTED");
  EXPECT_EQ(st.sigma_ph_fit, sigma);
  EXPECT_EQ(st.ph_calc[5], ph5);
  // Out of the working range it does not matter.
  st.first_point = 7;
  mode = 0;
  compute_pass(st, mode);
  EXPECT_LT(st.sigma_ph_fit, 0.001);
}

// With diagnostics on, every iteration writes the free concentrations and the residuals; with
// seven components the seventh value goes on a record of its own, with the point number again.
TEST(PointSolver, DiagnosticsOfSevenComponents) {
  std::string text = "SEVEN\n";
  for (const char* name : {"L1", "L2", "L3", "M1", "M2", "M3"}) {
    std::string line = name;
    line.resize(8, ' ');
    text += line + " 0.10000\n";
  }
  text += "HYDROGEN 0.60000\nEND      0.00000\n 50.0000  0.1000\n";
  const char* species[] = {
      "   0.000 1  1 1  0 1  0 1  0 1  0 1  0 1  0", "   9.000 1  1 1  0 1  0 1  0 1  0 1  0 1  1",
      "   0.000 1  0 1  1 1  0 1  0 1  0 1  0 1  0", "   7.000 1  0 1  1 1  0 1  0 1  0 1  0 1  1",
      "   0.000 1  0 1  0 1  1 1  0 1  0 1  0 1  0", "   5.000 1  0 1  0 1  1 1  0 1  0 1  0 1  1",
      "   0.000 1  0 1  0 1  0 1  1 1  0 1  0 1  0", "   5.000 1  1 1  0 1  0 1  1 1  0 1  0 1  0",
      "   0.000 1  0 1  0 1  0 1  0 1  1 1  0 1  0", "   4.000 1  0 1  1 1  0 1  0 1  1 1  0 1  0",
      "   0.000 1  0 1  0 1  0 1  0 1  0 1  1 1  0", "   3.000 1  0 1  0 1  1 1  0 1  0 1  1 1  0",
      "   0.000 1  0 1  0 1  0 1  0 1  0 1  0 1  1", " -14.000 1  0 1  0 1  0 1  0 1  0 1  0 1 -1"};
  for (const char* s : species) text += std::string(s) + "\n";
  text += "   0.000 0\n  0.0000  3.0000 -6.0000 -4.0000 -3.0000 -2.8000 -2.8000 -2.8000\n";
  State& st = fresh_state();
  ASSERT_EQ(load_text(st, text).failure, Failure::none);
  ASSERT_EQ(st.component_count, 7);
  start_from_stored(st, 1);
  st.diagnostics_off = 0;
  const PointOutcome r = solve_point(st, 1);
  EXPECT_TRUE(r.converged);
  const std::string out = terminal_text(st);
  // Per iteration: CC with six values, CC with one, F with six, an empty record, F with one.
  const std::string v = "( +-?0\\.[0-9]{4}E[-+][0-9][0-9])";
  const std::string iteration = "\r\n CC\\( 1\\)=" + v + "{6}\r\n CC\\( 1\\)=" + v +
                                "\r\n  F\\( 1\\)=" + v + "{6}\r\n\r\n  F\\( 1\\)=" + v;
  EXPECT_TRUE(testing::internal::RE::FullMatch(
      out, "(" + iteration + "){" + std::to_string(r.iterations) + "}"))
      << out;
}

}  // namespace
}  // namespace stab::test
