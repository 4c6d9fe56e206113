// Pieces of acidfit's computation: the point solver against an independent solution of the
// equilibrium, exclusion at the interval ends, interval counts, first estimates, and the
// parabola vertex of the millimole search.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "compute.h"
#include "mmol_search.h"
#include "state.h"
#include "titration_model.h"

namespace {

acid::State st;  // large tables: kept off the stack

// Loads a titration made from known constants into the state and runs the start of a pass
// (derived tables, interval counts) with the true constants in place.
void load(const model::Titration& t, double vstep, int points) {
  st = acid::State{};
  st.ligand_mmol = static_cast<float>(t.mmol);
  st.base_normality = static_cast<float>(t.normality);
  st.initial_volume = t.v0;
  st.proton_count = t.n;
  st.extra_protonations = t.constants - t.n;
  st.excess_acid_mmol = static_cast<float>(t.acid);
  st.pkw = t.pkw;
  st.co2_percent = t.co2;
  st.co2_k1 = static_cast<float>(std::pow(10.0, t.co2_log_k1));
  st.co2_k2 = static_cast<float>(std::pow(10.0, t.co2_log_k2));
  st.point_count = points;
  for (int i = 1; i <= points; ++i) {
    st.volume[i] = (i - 1) * vstep;
    st.ph[i] = model::solve_ph(t, st.volume[i]);
  }
  st.first_point = 1;
  st.last_point = points;
  st.point_step = 1;
  st.command_code = 30;  // the data are in place: no file is read
  st.pass_count = 1;     // not the first pass: no estimates
  acid::start_pass(st);
  st.log_k_sum = 0;
  for (int j = 1; j <= t.constants; ++j) {
    st.log_k[j] = static_cast<float>(t.log_k[j - 1]);
    st.k_step[j] = static_cast<float>(std::pow(10.0, static_cast<double>(st.log_k[j])));
    st.log_k_sum += static_cast<double>(st.log_k[j]);
  }
}

TEST(SolvePoint, FindsTheEquilibriumHydrogenIon) {
  const struct {
    const char* name;
    model::Titration t;
    double vstep;
    int points;
  } cases[] = {
      {"amino acid with excess acid", {{9.57, 2.35}, 2, 1, 1.0, 0.1, 50, 1.0}, 0.5, 40},
      {"triprotic acid", {{9.8, 6.5, 3.2}, 3, 3, 0.5, 0.1, 50, 0.0}, 1.0, 16},
      {"amino acid, 2 % carbonate", {{9.57, 2.35}, 2, 1, 1.0, 0.1, 50, 1.0, 13.78, 2.0}, 0.5, 40},
  };
  for (const auto& c : cases) {
    load(c.t, c.vstep, c.points);
    for (int i = 1; i <= c.points; ++i) {
      st.h_calc[i] = 1.1 * st.h_measured[i];  // start 10 % off
      acid::solve_point(st, i);
      // Newton stops once a step is below 0.07 %: the pH is right to a few 0.0001.
      EXPECT_NEAR(-std::log10(st.h_calc[i]), st.ph[i], 0.0005) << c.name << ", point " << i;
    }
  }
}

TEST(SolvePoint, ZeroStartKeepsMeasuredValue) {
  load({{9.57, 2.35}, 2, 1, 1.0, 0.1, 50, 1.0}, 0.5, 10);
  st.h_calc[4] = 0;
  acid::solve_point(st, 4);
  EXPECT_EQ(st.h_calc[4], st.h_measured[4]);
}

TEST(Exclusion, FractionOfTheAValue) {
  const struct {
    double a, discard;
    bool excluded;
  } cases[] = {
      {0.3, 0.1, false},  {-0.3, 0.1, false},  // truncation toward zero: both 0.3
      {-1.3, 0.1, false}, {0.05, 0.1, true},  {0.95, 0.1, true},
      {-0.95, 0.1, true}, {2.0, 0.0, true},  // a whole number is out even with no discard
      {0.5, 0.0, false},
  };
  for (const auto& c : cases) {
    st = acid::State{};
    st.a_value[1] = c.a;
    st.discard_low = c.discard;
    st.discard_high = 1 - c.discard;
    EXPECT_EQ(acid::excluded(st, 1), c.excluded) << "a " << c.a << " discard " << c.discard;
  }
}

TEST(Intervals, CountsAndFirstEstimates) {
  const struct {
    const char* name;
    int m, steps;
    std::vector<double> a;
    std::vector<int> counts;  // intervals 1..steps
  } cases[] = {
      // A point exactly at a boundary is counted nowhere; the one that crosses is not counted.
      {"boundary", 1, 2, {-1.0, -0.5, 0.0, 0.5, 0.7}, {2, 2}},
      // A jump over an interval moves on by one interval only.
      {"jump", 1, 3, {-0.5, 1.5, 1.7, 1.9}, {1, 1, 2}},
      // Points beyond the last interval are not looked at.
      {"beyond", 0, 1, {0.2, 0.4, 1.5, 0.6}, {2}},
  };
  for (const auto& c : cases) {
    st = acid::State{};
    st.extra_protonations = c.m;
    st.step_count = c.steps;
    st.point_count = static_cast<int>(c.a.size());
    for (int i = 1; i <= st.point_count; ++i) st.a_value[i] = c.a[static_cast<std::size_t>(i - 1)];
    acid::count_intervals(st);
    for (int j = 1; j <= c.steps; ++j)
      EXPECT_EQ(st.interval_points[j], c.counts[static_cast<std::size_t>(j - 1)])
          << c.name << ", interval " << j;
  }
}

TEST(Intervals, EstimatesPastTheDataTakeTheLastPoint) {
  st = acid::State{};
  st.step_count = 3;
  st.point_count = 4;
  for (int i = 1; i <= 4; ++i) st.ph[i] = 2.0 + i;
  // Intervals of 3, 4 and 6 points, though only 4 points exist.
  st.interval_points[1] = 3;
  st.interval_points[2] = 4;
  st.interval_points[3] = 6;
  acid::initial_estimates(st);
  EXPECT_FLOAT_EQ(st.log_k[3], 4.0f);  // middle of interval 1: point 2
  EXPECT_FLOAT_EQ(st.log_k[2], 6.0f);  // point 5 does not exist: the last point's pH
  EXPECT_FLOAT_EQ(st.log_k[1], 6.0f);
  EXPECT_DOUBLE_EQ(st.log_k_sum, 16.0);
}

TEST(MmolSearch, ParabolaVertex) {
  EXPECT_DOUBLE_EQ(acid::vertex_offset(2.0, 1.0, 2.0), -1.0);
  EXPECT_NEAR(acid::vertex_offset(3.0, 1.0, 2.0), -0.8333333, 1e-7);
  EXPECT_NEAR(acid::vertex_offset(2.0, 1.0, 3.0), -1.1666667, 1e-7);
  // Any bracketed triple puts the vertex strictly between the outer trials.
  for (double s3 = 1.01; s3 < 50; s3 *= 1.7) {
    double v = acid::vertex_offset(5.0, 1.0, s3);
    EXPECT_GT(v, -2.0);
    EXPECT_LT(v, 0.0);
  }
}

}  // namespace
