// The log beta refinement, the parabolic minimum and the millimole refinement: chemistry of the
// example recovered from displaced constants, the moves of the item search, and the bounds.
#include "engine/refine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/compute_pass.h"
#include "engine/mmol_refine.h"
#include "engine/parabola.h"
#include "fixture.h"

namespace stab::test {
namespace {

// log beta of HL, H2L, CuL and CuL2 used to make the example's curve (species 2, 3, 5, 6).
const struct {
  int species;
  double truth;
  double displaced;
} constants[] = {{2, 9.65, 9.30}, {3, 12.09, 12.50}, {5, 8.31, 8.70}, {6, 15.23, 14.80}};

State& computed_example() {
  State& st = example_state();
  int mode = 1;
  compute_pass(st, mode);
  return st;
}

// The positions of one species in the SIG records written since `from` (four decimals, as
// printed, with the mark); the terminal drops the first column, so value k starts in column
// 18 + 9 (k - 1).
std::vector<std::string> positions(State& st, std::size_t from, int species) {
  const std::string out = terminal_text(st).substr(from);
  std::vector<std::string> seen;
  for (std::size_t p = out.find("\nSIG("); p != std::string::npos; p = out.find("\nSIG(", p + 1))
    seen.push_back(out.substr(p + 1 + 18 + 9 * static_cast<std::size_t>(species - 1), 9));
  return seen;
}

using Refine = InScratchDir;

// Noiseless data from known constants: from log beta values 0.35 to 0.43 off, twenty cycles
// with increment 0.1 and twenty more over the same items with 0.02 give the constants back.
TEST_F(Refine, RecoversTheConstantsOfTheExample) {
  State& st = computed_example();
  for (const auto& c : constants) st.log_beta[c.species] = c.displaced;
  int mode = 0;
  compute_pass(st, mode);
  ASSERT_GT(st.sigma_ph_fit, 0.1);

  type_answers(st, "20 4 018\n 2\n 3\n 5\n 6\n0.1\n2099 0-1\n0.02\n");
  refine_log_beta(st);
  refine_log_beta(st);
  for (const auto& c : constants)
    EXPECT_NEAR(st.log_beta[c.species], c.truth, 0.01) << "species " << c.species;
  EXPECT_LT(st.sigma_ph_fit, 0.001);
  EXPECT_EQ(st.refine_beta_index, 2);
  EXPECT_EQ(st.refine_beta_start, 9.30);

  // The scratch file holds the refined values.
  rec::In in;
  ASSERT_TRUE(rec::open_read(in, "FOR003.DAT"));
  for (int i = 1; i <= st.species_count; ++i) {
    double v = 0;
    ASSERT_EQ(rec::read_list(in, rec::layout("(F16.6)"), {v}), rec::ReadStatus::ok);
    EXPECT_NEAR(v, st.log_beta[i], 5e-7) << i;
  }
  rec::close(in);
}

// "01010101": one step of one increment for the item's species, nothing else moves.
TEST_F(Refine, OneStepMovesTheItemByTheIncrement) {
  const struct {
    const char* item;
    const char* increment;
    double moved5, moved6;  // of species 5 and 6
  } cases[] = {
      // clang-format off
      {" 5",   "0.1",  0.1,    0},
      {" 5",   "2.5",  2.0,    0},    // cut to 2
      {" 5",   "-3.0", -2.0,   0},    // cut to -2
      {" 5",   "5",    0.0005, 0},    // four implied decimals
      {" 5 5", "0.1",  0.2,    0},    // listed twice, moved twice
      {" 5 6", "0.1",  0.1,    0.1},  // the covarying species moves with it
      // clang-format on
  };
  for (const auto& c : cases) {
    State& st = computed_example();
    type_answers(st, std::string("01010101\n") + c.item + "\n" + c.increment + "\n");
    refine_log_beta(st);
    EXPECT_NEAR(st.log_beta[5] - 8.31, c.moved5, 1e-12) << c.item << " / " << c.increment;
    EXPECT_NEAR(st.log_beta[6] - 15.23, c.moved6, 1e-12) << c.item << " / " << c.increment;
    EXPECT_EQ(st.log_beta[2], 9.65);
    EXPECT_EQ(st.refine_beta_start, 8.31);
  }
}

// With more than 40 species an item's line continues on the next: 40 numbers a line.
TEST_F(Refine, ItemLinesContinueBeyondFortySpecies) {
  State& st = computed_example();
  for (int i = 9; i <= 45; ++i) st.log_beta[i] = -30;  // no coefficients: changes no balance
  st.species_count = 45;
  type_answers(st, "01010101\n 5 6\n45 9\n0.1\n");
  refine_log_beta(st);
  EXPECT_NEAR(st.log_beta[5] - 8.31, 0.1, 1e-12);
  EXPECT_NEAR(st.log_beta[6] - 15.23, 0.1, 1e-12);
  EXPECT_NEAR(st.log_beta[45] + 30, 0.1, 1e-12);  // positions 41 and 42: the next line
  EXPECT_NEAR(st.log_beta[9] + 30, 0.1, 1e-12);
  EXPECT_EQ(st.log_beta[10], -30.0);
  EXPECT_EQ(st.refine_increment, 0.1);
}

// An item without a species or an increment of 0 ends the refinement before anything moves
// or is written.
TEST_F(Refine, EndsAtOnceWithoutAnItemOrAnIncrement) {
  for (const char* answers : {"01010101\n 0\n", "01010101\n-5 2\n", "01010101\n 5\n0\n"}) {
    State& st = computed_example();
    const long passes = st.passes_run;
    type_answers(st, answers);
    refine_log_beta(st);
    EXPECT_EQ(st.passes_run, passes) << answers;
    EXPECT_EQ(st.log_beta[5], 8.31) << answers;
    EXPECT_EQ(read_file("FOR003.DAT"), "") << answers;
  }
}

// Repeating the items before any were entered runs one empty item: nothing moves, at most
// max_item_steps passes, and the scratch files are written all the same.
TEST_F(Refine, RepeatingItemsBeforeAnyRunsOneEmptyItem) {
  State& st = computed_example();
  const long passes = st.passes_run;
  type_answers(st, " 199 0 0\n");
  refine_log_beta(st);
  EXPECT_LE(st.passes_run - passes, st.max_item_steps);
  EXPECT_GE(st.passes_run - passes, 1);
  for (const auto& c : constants) EXPECT_EQ(st.log_beta[c.species], c.truth);
  EXPECT_NE(read_file("FOR003.DAT"), "");
  EXPECT_NE(read_file("FOR002.DAT"), "");
}

// The search moves the group by the increment while the fit falls, to the other side of the
// start when the first step does not help, and once the minimum is passed jumps to the vertex
// of the parabola through the last three fits; with an increment below 1.01 the item then ends.
TEST_F(Refine, SearchEndsAtTheVertexOfTheLastThreeFits) {
  const struct {
    double start;
    std::vector<std::string> steps;  // positions of the steps before the jump, as printed
    double last_three[3];            // the parabola's positions, in the direction of travel
  } cases[] = {
      {8.21, {"  8.2600*", "  8.3100*", "  8.3600*"}, {8.26, 8.31, 8.36}},  // falls, falls, rises
      {8.33, {"  8.3800*", "  8.2800*"}, {8.38, 8.33, 8.28}},  // worse: one step the other way
  };
  for (const auto& c : cases) {
    State& st = computed_example();
    st.log_beta[5] = c.start;
    int mode = 0;
    compute_pass(st, mode);
    const std::size_t from = terminal_text(st).size();
    const long passes = st.passes_run;
    type_answers(st, " 1 1 1 8\n 5\n0.05\n");
    refine_log_beta(st);
    const double reached = st.log_beta[5];

    // Each step's record, then the jump's, then the cycle's.
    const std::vector<std::string> seen = positions(st, from, 5);
    ASSERT_EQ(seen.size(), c.steps.size() + 2) << c.start;
    for (std::size_t k = 0; k < c.steps.size(); ++k) EXPECT_EQ(seen[k], c.steps[k]) << c.start;
    EXPECT_EQ(st.passes_run - passes, static_cast<long>(c.steps.size()) + 1);

    double s[3];
    for (int k = 0; k < 3; ++k) {
      st.log_beta[5] = c.last_three[k];
      compute_pass(st, mode);
      s[k] = st.sigma_ph_fit;
    }
    const double X = -0.5 * (s[0] - 4 * s[1] + 3 * s[2]) / (s[0] - 2 * s[1] + s[2]);
    const double vertex = c.last_three[2] + X * (c.last_three[2] - c.last_three[1]);
    EXPECT_NEAR(reached, vertex, 1e-6) << c.start;
    EXPECT_NEAR(reached, 8.31, 0.01) << c.start;
  }
}

TEST(Parabola, VertexOfThreePairs) {
  const struct {
    double x[3], y[3];
    double minimum;  // parab_minimum afterwards (-99 when it keeps its value)
    bool evaluated;
  } cases[] = {
      {{1, 2, 3}, {3, 2, 3}, 2.0, true},
      {{1, 2, 3}, {1, 2, 1}, 2.0, true},     // a maximum, not told apart
      {{0, 1, 2}, {1, 2, 3}, -99.0, false},  // a straight line
      {{1, 1, 3}, {3, 2, 3}, 2.0, false},    // equal parameters: vertex stored, no prediction
  };
  for (const auto& c : cases) {
    State& st = fresh_state();
    st.automatic_mode = 1;
    st.parab_minimum = -99;
    for (int i = 1; i <= 3; ++i) {
      st.parab_parameter[i] = c.x[i - 1];
      st.parab_sigma[i] = c.y[i - 1];
    }
    parabolic_minimum(st);
    EXPECT_EQ(st.parab_minimum, c.minimum);
    EXPECT_EQ(terminal_text(st),
              c.evaluated ? "" : "\r\nCANNOT EVALUATE MINIMUM WITH PRESENT DATA");
  }
}

// A vertex that keeps running ahead of a small step stops the window after as many shifts as
// the iteration limit and takes the best of the three points.
TEST_F(Refine, MillimoleWindowShiftsStopAtTheIterationLimit) {
  State& st = computed_example();
  st.total_mmol[2] = 0.08;  // copper; the data were made with 0.10
  type_answers(st, " 2\n0.001\n 1\n01010101\n 5\n0.0\n");
  const long passes = st.passes_run;
  EXPECT_FALSE(refine_millimoles(st));
  // Point 2, point 3, one shift, the best point.
  const double copper = st.total_mmol[2];
  EXPECT_NEAR(copper, 0.083, 1e-12);
  EXPECT_LT(st.passes_run - passes, 20);
  EXPECT_EQ(std::string(st.mmol_adjusted_mark, 3), "YES");
}

}  // namespace
}  // namespace stab::test
