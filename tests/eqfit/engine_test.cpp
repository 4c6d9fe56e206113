// engine_test.cpp: the speciation solver and the fit against chemistry: published glycine
// constants from real data, constants given back from a curve made by an independent solver,
// stabfit's refined values on its example, derivatives against finite differences.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "fit.h"
#include "job_file.h"
#include "speciation.h"
#include "superquad.h"

namespace {

constexpr double ln10 = 2.302585092994045684;

eq::Species species(const char* name, std::vector<int> stoich, double log_beta, bool refine) {
  eq::Species s;
  s.name = name;
  s.stoich = std::move(stoich);
  s.log_beta = log_beta;
  s.refine = refine;
  return s;
}

// ---- An independent solver for the copper(II)-glycine-proton system ----
// Nested bisections, no derivatives: for a trial pH the free ligand follows from its balance
// (the free metal in closed form from the free ligand), and the pH from the proton balance.
struct CuGly {
  double hl = 9.65, h2l = 12.09, ml = 8.31, ml2 = 15.23, oh = -13.79;

  // Free ligand at free proton h for totals tl, tm (mol/L).
  double free_ligand(double h, double tl, double tm) const {
    double lo = -40, hi = std::log10(tl);
    for (int i = 0; i < 64; ++i) {
      const double mid = 0.5 * (lo + hi), l = std::pow(10.0, mid);
      const double m = tm / (1 + std::pow(10.0, ml) * l + std::pow(10.0, ml2) * l * l);
      const double total = l * (1 + std::pow(10.0, hl) * h + std::pow(10.0, h2l) * h * h) +
                           m * (std::pow(10.0, ml) * l + 2 * std::pow(10.0, ml2) * l * l);
      (total > tl ? hi : lo) = mid;
    }
    return std::pow(10.0, 0.5 * (lo + hi));
  }

  double ph(double tl, double tm, double th) const {
    double lo = 0, hi = 14;  // the proton balance falls as the pH rises
    for (int i = 0; i < 64; ++i) {
      const double mid = 0.5 * (lo + hi), h = std::pow(10.0, -mid);
      const double l = free_ligand(h, tl, tm);
      const double total = h - std::pow(10.0, oh) / h +
                           l * (std::pow(10.0, hl) * h + 2 * std::pow(10.0, h2l) * h * h);
      (total > th ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
  }
};

// Components L, Cu, H; a ligand-alone titration and a 4:1 ligand-copper titration, each in
// 50 mL with 0.2 mmol strong acid, titrated with 0.1 M base; pH from `truth` plus `noise`.
eq::Job cu_gly_job(const CuGly& truth, double noise, unsigned seed) {
  eq::Job job;
  job.source = "cu-gly.toml";
  job.components = {{"L", false}, {"Cu", false}, {"H", true}};
  job.proton = 2;
  job.species = {species("HL", {1, 0, 1}, 9.30, true), species("H2L", {1, 0, 2}, 12.50, true),
                 species("CuL", {1, 1, 0}, 8.70, true), species("CuL2", {2, 1, 0}, 14.80, true),
                 species("OH", {0, 0, -1}, truth.oh, false)};
  std::mt19937 random(seed);
  std::normal_distribution<double> error(0, noise);
  const double mmol[2][3] = {{0.4, 0, 0.6}, {0.4, 0.1, 0.6}};
  for (int t = 0; t < 2; ++t) {
    eq::Titration ti;
    ti.data = "made-" + std::to_string(t + 1);
    ti.initial_volume_ml = 50;
    ti.initial_mmol.assign(mmol[t], mmol[t] + 3);
    ti.titrant_conc = {0, 0, -0.1};
    ti.refine_mmol = {false, false, false};
    for (int j = 0; j <= 60; ++j) {
      const double v = 0.1 * j, total_v = 50 + v;
      eq::Point p;
      p.volume_ml = v;
      p.ph =
          truth.ph(mmol[t][0] / total_v, mmol[t][1] / total_v, (mmol[t][2] - 0.1 * v) / total_v) +
          (noise > 0 ? error(random) : 0);
      p.line = j + 1;
      ti.points.push_back(p);
    }
    job.titrations.push_back(ti);
  }
  return job;
}

TEST(KnownConstants, NoiselessCurvesGiveThemBack) {
  const CuGly truth;
  const eq::FitResult r = eq::fit(cu_gly_job(truth, 0, 1));
  ASSERT_TRUE(r.converged);
  const double expected[] = {truth.hl, truth.h2l, truth.ml, truth.ml2};
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(r.log_beta[static_cast<std::size_t>(i)], expected[i], 0.002) << i;
  EXPECT_LT(r.sigma_ph, 1e-6);
}

TEST(KnownConstants, WithNoiseEveryTrueValueLiesWithinThreeSd) {
  const CuGly truth;
  const double expected[] = {truth.hl, truth.h2l, truth.ml, truth.ml2};
  for (unsigned seed : {1u, 2u, 3u}) {
    const eq::FitResult r = eq::fit(cu_gly_job(truth, 0.003, seed));
    ASSERT_TRUE(r.converged) << seed;
    EXPECT_NEAR(r.sigma_ph, 0.003, 0.001) << seed;
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_GT(r.log_beta_sd[i], 0) << seed << ' ' << i;
      EXPECT_LT(std::abs(r.log_beta[i] - expected[i]), 3 * r.log_beta_sd[i]) << seed << ' ' << i;
    }
  }
}

TEST(KnownConstants, RefinedTotalComesBack) {
  const CuGly truth;
  eq::Job job = cu_gly_job(truth, 0, 1);
  const double true_log_beta[] = {truth.hl, truth.h2l, truth.ml, truth.ml2};
  for (std::size_t i = 0; i < 4; ++i) {
    job.species[i].log_beta = true_log_beta[i];
    job.species[i].refine = false;
  }
  job.titrations[1].initial_mmol = {0.4, 0.115, 0.57};  // copper and acid 15 % and 5 % off
  job.titrations[1].refine_mmol = {false, true, true};
  const eq::FitResult r = eq::fit(job);
  ASSERT_TRUE(r.converged);
  EXPECT_NEAR(r.titrations[1].mmol[1], 0.1, 1e-5);
  EXPECT_NEAR(r.titrations[1].mmol[2], 0.6, 1e-5);
  EXPECT_TRUE(std::isnan(r.titrations[1].mmol_sd[0]));
  EXPECT_EQ(r.parameters,
            (std::vector<std::string>{"mmol(Cu) titration 2", "mmol(H) titration 2"}));
}

// stabfit's example (copper(II)-glycine with excess acid, 61 points) read as a classic data
// file: the amounts, the initial volume and the base come from the file, matched to the job's
// components by name (the proton by being the file's proton, whatever its name).
TEST(ClassicAgreement, StabfitExampleGivesStabfitsRefinedValues) {
  const std::string job_text = std::string(R"(
[[component]]
name = "Glycine"
[[component]]
name = "Copper"
[[component]]
name = "H"
proton = true
# Started where the example's answers start stabfit's REFINE.
[[species]]
name = "HL"
stoich = { Glycine = 1, H = 1 }
log_beta = 9.30
refine = true
[[species]]
name = "H2L"
stoich = { Glycine = 1, H = 2 }
log_beta = 12.50
refine = true
[[species]]
name = "CuL"
stoich = { Glycine = 1, Copper = 1 }
log_beta = 8.70
refine = true
[[species]]
name = "CuL2"
stoich = { Glycine = 2, Copper = 1 }
log_beta = 14.80
refine = true
[[species]]
name = "OH"
stoich = { H = -1 }
log_beta = -13.79
[[titration]]
format = "stabfit"
data = ")") + EXAMPLES + "/stabfit/FOR004.DAT\"\n";
  const eq::Job job = eq::parse_job(job_text, "stabfit-example.toml");
  const eq::Titration& t = job.titrations[0];
  EXPECT_EQ(t.initial_volume_ml, 50);
  const double mmol[] = {0.4, 0.1, 0.6}, titrant[] = {0, 0, -0.1};  // the acid joins H
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_NEAR(t.initial_mmol[k], mmol[k], 1e-12) << k;
    EXPECT_NEAR(t.titrant_conc[k], titrant[k], 1e-12) << k;
  }
  EXPECT_EQ(t.points.size(), 61u);
  const eq::FitResult r = eq::fit(job);
  ASSERT_TRUE(r.converged);
  // stabfit's REFINE on the same data (examples/stabfit/README.md).
  const double stabfit[] = {9.6511, 12.0916, 8.3125, 15.2333};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(r.log_beta[i], stabfit[i], 0.01) << i;
}

// ---- Real data: the published glycine constants ----

eq::Job glycine() { return eq::read_job(EXAMPLES "/eqfit/glycine/glycine.toml"); }

TEST(Glycine, FourTitrationsTogetherGiveThePublishedConstants) {
  const eq::FitResult r = eq::fit(glycine());
  ASSERT_TRUE(r.converged);
  EXPECT_EQ(r.points_used, 320u);
  EXPECT_NEAR(r.log_beta[0], 9.58, 0.01);
  EXPECT_NEAR(r.log_beta[1], 12.00, 0.01);
  const std::size_t used[] = {71, 80, 88, 81};
  for (std::size_t t = 0; t < 4; ++t) EXPECT_EQ(r.titrations[t].points_used, used[t]);
}

TEST(Glycine, WithTheProtonTotalsRefinedToo) {
  eq::Job job = glycine();
  for (eq::Titration& t : job.titrations) t.refine_mmol = {false, true};
  const eq::FitResult r = eq::fit(job);
  ASSERT_TRUE(r.converged);
  EXPECT_NEAR(r.log_beta[0], 9.49, 0.01);
  EXPECT_NEAR(r.log_beta[1], 11.83, 0.01);
  // The source's refined initial proton concentrations, mol/L in 30 mL.
  const double c0[] = {0.01483, 0.02989, 0.02103, 0.00876};
  for (std::size_t t = 0; t < 4; ++t)
    EXPECT_NEAR(r.titrations[t].mmol[1] / 30, c0[t], 0.00005) << t;
  ASSERT_EQ(r.correlation.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(r.correlation[i][i], 1.0);
}

// Each SUPERQUAD sample is a whole job (every titration and point) that fits.
TEST(Superquad, EverySampleFits) {
  const struct {
    const char* file;
    std::vector<std::size_t> points;
  } cases[] = {
      {"apes-pytrenal/import_sample1.sup", {101}},
      {"apes-pytrenal/import_sample2.sup", {61, 91}},
      {"apes-pytrenal/import_sample3.sup", {131, 111, 61}},
      {"pyes-libeq-edta/hedtac.sup", {257, 241}},
  };
  for (const auto& c : cases) {
    const eq::Job job = eq::read_superquad_job(std::string(DATASETS) + "/" + c.file);
    eq::check_job(job);
    const eq::FitResult r = eq::fit(job);
    EXPECT_TRUE(r.converged) << c.file;
    ASSERT_EQ(r.titrations.size(), c.points.size()) << c.file;
    for (std::size_t t = 0; t < c.points.size(); ++t)
      EXPECT_EQ(r.titrations[t].points_used, c.points[t]) << c.file << ' ' << t;
    EXPECT_LT(r.sigma_ph, 0.25) << c.file;
    for (double sd : r.sd) EXPECT_GT(sd, 0) << c.file;
  }
}

// Slope weights: each point's weight is 1 / (sigma_pH^2 + (dpH/dV sigma_V)^2) with the slope
// of the fitted curve; the slope is checked against the curve's finite differences.
TEST(Glycine, SlopeWeightsFollowTheFittedCurve) {
  eq::Job job = glycine();
  job.fit.weights = eq::Weights::slope;
  const eq::FitResult r = eq::fit(job);
  ASSERT_TRUE(r.converged);
  const eq::Job fitted = eq::fitted_job(job, r);
  int checked = 0;
  for (const eq::PointResult& p : r.points) {
    if (!p.used || p.index % 10 != 0) continue;
    const double dv = 1e-5;
    const auto ph = eq::calculated_ph(fitted, p.titration, {p.volume_ml - dv, p.volume_ml + dv});
    const double slope = (ph[1] - ph[0]) / (2 * dv);
    const double w = 1 / (0.0025 * 0.0025 + slope * slope * 0.005 * 0.005);
    EXPECT_NEAR(p.weight / w, 1, 1e-4) << p.titration << ' ' << p.index;
    ++checked;
  }
  EXPECT_GT(checked, 20);
}

// ---- The solver ----

// Components L, M, H with protonated, metal and hydroxo species.
std::vector<eq::Species> metal_model() {
  return {species("HL", {1, 0, 1}, 9.65, false),   species("H2L", {1, 0, 2}, 12.09, false),
          species("ML", {1, 1, 0}, 8.31, false),   species("ML2", {2, 1, 0}, 15.23, false),
          species("MOH", {0, 1, -1}, -7.5, false), species("OH", {0, 0, -1}, -13.79, false)};
}

TEST(Speciation, ConvergesFromAnyPositiveStart) {
  eq::Speciation s(metal_model(), 3);
  const struct {
    const char* label;
    double total[3];
  } cases[] = {
      {"acid", {0.008, 0.002, 0.012}},
      {"excess base: negative proton total", {0.008, 0.002, -0.004}},
      {"metal in excess of ligand", {0.001, 0.01, 0.001}},
      {"very dilute", {1e-9, 1e-10, 1e-9}},
  };
  const eq::Role role[3] = {eq::Role::balance, eq::Role::balance, eq::Role::balance};
  for (const auto& c : cases) {
    double reference = 0;
    for (double start : {-70.0, -25.0, -5.0, 0.0, 12.0}) {
      double u[3] = {start, start, -start};
      ASSERT_EQ(s.solve(c.total, role, u), eq::SolveStatus::solved) << c.label << ' ' << start;
      // The balances hold.
      const Eigen::VectorXd& x = s.free_conc();
      const Eigen::VectorXd& sc = s.species_conc();
      const double tl = x(0) + sc(0) + sc(1) + sc(2) + 2 * sc(3);
      const double tm = x(1) + sc(2) + sc(3) + sc(4);
      const double th = x(2) + sc(0) + 2 * sc(1) - sc(4) - sc(5);
      EXPECT_NEAR(tl / c.total[0], 1, 1e-10) << c.label;
      EXPECT_NEAR(tm / c.total[1], 1, 1e-10) << c.label;
      EXPECT_NEAR(th, c.total[2], 1e-10 * (std::abs(c.total[2]) + x(2) + sc(5))) << c.label;
      if (start == -70.0) reference = u[2];
      EXPECT_NEAR(u[2], reference, 1e-9) << c.label << ' ' << start;
    }
  }
}

// Random totals and random starts far from the answer (fixed seed): every solve converges and
// the balances hold.
TEST(Speciation, ConvergesFromRandomStarts) {
  std::vector<eq::Species> model = metal_model();
  model.push_back(species("M2(OH)2", {0, 2, -2}, -10.5, false));
  model.push_back(species("ML2H", {2, 1, 1}, 20.1, false));
  eq::Speciation s(model, 3);
  std::mt19937 random(7);
  std::uniform_real_distribution<double> log_total(-9, -1), start(-60, 10), sign(-1, 1);
  const eq::Role role[3] = {eq::Role::balance, eq::Role::balance, eq::Role::balance};
  for (int trial = 0; trial < 300; ++trial) {
    const double total[3] = {std::pow(10.0, log_total(random)), std::pow(10.0, log_total(random)),
                             std::copysign(std::pow(10.0, log_total(random)), sign(random))};
    double u[3] = {start(random), start(random), start(random)};
    ASSERT_EQ(s.solve(total, role, u), eq::SolveStatus::solved)
        << trial << ": " << total[0] << ' ' << total[1] << ' ' << total[2];
    const Eigen::VectorXd& x = s.free_conc();
    const Eigen::VectorXd& c = s.species_conc();
    double balance[3] = {x(0), x(1), x(2)}, scale[3] = {x(0), x(1), x(2)};
    for (std::size_t i = 0; i < model.size(); ++i)
      for (std::size_t k = 0; k < 3; ++k) {
        const double term = model[i].stoich[k] * c(static_cast<Eigen::Index>(i));
        balance[k] += term;
        scale[k] += std::abs(term);
      }
    for (std::size_t k = 0; k < 3; ++k)
      EXPECT_LT(std::abs(balance[k] - total[k]), 1e-9 * (scale[k] + std::abs(total[k])))
          << trial << " component " << k;
  }
}

TEST(Speciation, ReportsWhatHasNoSolution) {
  const struct {
    const char* label;
    std::vector<eq::Species> model;
    double total[2];
  } cases[] = {
      {"base excess without hydroxide", {species("HL", {1, 1}, 9.6, false)}, {0.01, -0.001}},
      {"negative ligand total", {species("HL", {1, 1}, 9.6, false)}, {-0.01, 0.01}},
      {"species beyond doubles",
       {species("HL", {1, 1}, 400, false), species("OH", {0, -1}, -14, false)},
       {0.01, 0.01}},
  };
  const eq::Role role[2] = {eq::Role::balance, eq::Role::balance};
  for (const auto& c : cases) {
    eq::Speciation s(c.model, 2);
    double u[2] = {-5, -5};
    EXPECT_EQ(s.solve(c.total, role, u), eq::SolveStatus::no_solution) << c.label;
  }
}

// d ln h / d T and d ln h / d ln beta from the solved system against central differences.
TEST(Speciation, DerivativesMatchFiniteDifferences) {
  const struct {
    const char* label;
    double total[3];
    eq::Role metal;
  } cases[] = {
      {"buffer with metal", {0.008, 0.002, 0.010}, eq::Role::balance},
      {"excess base", {0.008, 0.002, -0.003}, eq::Role::balance},
      {"metal absent", {0.008, 0, 0.010}, eq::Role::absent},
  };
  std::vector<eq::Species> model = metal_model();
  eq::Speciation s(model, 3);
  for (const auto& c : cases) {
    const eq::Role role[3] = {eq::Role::balance, c.metal, eq::Role::balance};
    auto ln_h = [&](const double* total, const std::vector<eq::Species>& m) {
      eq::Speciation t(m, 3);
      double u[3] = {-5, -5, -5};
      EXPECT_EQ(t.solve(total, role, u), eq::SolveStatus::solved);
      return u[2];
    };
    double u[3] = {-5, -5, -5};
    ASSERT_EQ(s.solve(c.total, role, u), eq::SolveStatus::solved) << c.label;
    Eigen::VectorXd d_total(3), d_beta(6);
    s.sensitivities(2, d_total, d_beta);
    for (int k = 0; k < 3; ++k) {
      if (role[k] != eq::Role::balance) continue;
      double up[3], down[3];
      std::copy(c.total, c.total + 3, up);
      std::copy(c.total, c.total + 3, down);
      const double h = 1e-7 * std::max(std::abs(c.total[k]), 1e-3);
      up[k] += h, down[k] -= h;
      const double fd = (ln_h(up, model) - ln_h(down, model)) / (2 * h);
      EXPECT_NEAR(d_total(k), fd, 1e-5 * std::abs(fd) + 1e-8) << c.label << " total " << k;
    }
    for (std::size_t i = 0; i < model.size(); ++i) {
      std::vector<eq::Species> up = model, down = model;
      up[i].log_beta += 1e-6, down[i].log_beta -= 1e-6;
      const double fd = (ln_h(c.total, up) - ln_h(c.total, down)) / (2e-6 * ln10);
      EXPECT_NEAR(d_beta(static_cast<Eigen::Index>(i)), fd, 1e-5 * std::abs(fd) + 1e-8)
          << c.label << " species " << model[i].name;
    }
  }
}

// The curves the report draws: the calculated pH at the data's volumes is the fit's, and the
// shares of the ligand over a pH grid add up to its total.
TEST(Curves, CalculatedPhAndDistributionAgreeWithTheFit) {
  eq::Job job = glycine();
  const eq::FitResult r = eq::fit(job);
  const eq::Job fitted = eq::fitted_job(job, r);
  std::vector<double> volumes;
  for (const eq::Point& p : fitted.titrations[1].points) volumes.push_back(p.volume_ml);
  const std::vector<double> ph = eq::calculated_ph(fitted, 1, volumes);
  std::size_t j = 0;
  for (const eq::PointResult& p : r.points) {
    if (p.titration == 1) {
      EXPECT_NEAR(ph[j], p.ph_calc, 1e-9);
      ++j;
    }
  }
  EXPECT_EQ(j, volumes.size());

  std::vector<double> grid;
  for (int i = 0; i <= 24; ++i) grid.push_back(1 + 0.5 * i);
  const eq::Distribution d = eq::distribution(fitted, {0.005, 0}, 0, grid);
  ASSERT_EQ(d.names, (std::vector<std::string>{"L", "H", "HL", "H2L", "OH"}));
  for (std::size_t g = 0; g < grid.size(); ++g) {
    EXPECT_NEAR(d.percent[g][0] + d.percent[g][2] + d.percent[g][3], 100, 1e-8) << grid[g];
    EXPECT_NEAR(d.conc[g][1], std::pow(10.0, -grid[g]), 1e-12 * std::pow(10.0, -grid[g]));
  }
  // At pH = log K1 the free and the singly protonated ligand are equal.
  const eq::Distribution half = eq::distribution(fitted, {0.005, 0}, 0, {r.log_beta[0]});
  EXPECT_NEAR(half.conc[0][2] / half.conc[0][0], 1, 1e-9);
}

}  // namespace
