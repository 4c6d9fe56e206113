// The Cu(II)-glycine model, with and without Cu(OH)2(s), against the distributions that
// three other programs computed for it: every species above 1 % of its component's total
// within 0.5 % of its concentration.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model_fixture.h"

namespace {

constexpr int species = 15;  // columns after pH, in the model's species order
// The component a species is counted against (1 Cu, 2 glycine); 0 for H and OH, which the
// pH fixes and which are compared everywhere.
constexpr int counted_against[species + 1] = {0, 1, 2, 0, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0};
constexpr double tolerance = 0.005;

using Table = std::vector<std::vector<double>>;

std::string slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

Table read_csv(const std::string& name) {
  Table t;
  std::ifstream in(std::string(PYES_DATA) + "/" + name);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<double> row;
    std::stringstream s(line);
    std::string cell;
    while (std::getline(s, cell, ',')) row.push_back(std::stod(cell));
    t.push_back(row);
  }
  return t;
}

// Runs the grid as the program does and keeps, per point, pH, the species and the solid.
Table run(const char* model, int solids, double ph_final) {
  auto m = fdtest::load_model(slurp(std::string(PYES_DATA) + "/" + model), solids);
  fd::State& st = *m;
  st.ph_initial = 2.0;
  st.ph_step = 0.1;
  st.ph_final = ph_final;
  Table t;
  for (double ph = st.ph_initial; ph <= st.ph_final; ph = ph + st.ph_step) {
    fdtest::at_ph(st, ph);
    std::vector<double> row{ph};
    for (int j = 1; j <= species + solids; ++j) row.push_back(st.species_conc[j]);
    t.push_back(row);
  }
  return t;
}

const double totals[3] = {0, 1.0e-3, 2.0e-3};

// The largest relative difference of a species that counts at this point.
double worst(const std::vector<double>& ours, const std::vector<double>& ref) {
  double w = 0;
  for (int j = 1; j <= species; ++j) {
    const int c = counted_against[j];
    if (c != 0 && ref[j] <= 0.01 * totals[c]) continue;
    w = std::max(w, std::fabs(ours[j] - ref[j]) / ref[j]);
  }
  return w;
}

void expect_agreement(const Table& ours, const Table& ref, const char* name, double skip_ph) {
  ASSERT_EQ(ours.size(), ref.size()) << name;
  for (std::size_t i = 0; i < ref.size(); ++i) {
    ASSERT_NEAR(ours[i][0], ref[i][0], 1e-9) << name;
    if (std::fabs(ref[i][0] - skip_ph) < 1e-6) continue;
    EXPECT_LE(worst(ours[i], ref[i]), tolerance) << name << " at pH " << ref[i][0];
  }
}

TEST(CuGlycine, AgreesWithPyesHyssAndEs4) {
  const Table ours = run("CUGLY.DAT", 0, 7.5);
  for (const char* name :
       {"cu_gly_species_pyes.csv", "cu_gly_species_hyss.csv", "cu_gly_species_es4.csv"})
    expect_agreement(ours, read_csv(name), name, -1);
}

TEST(CuGlycineWithSolid, AgreesWithPyesEverywhereAndWithHyssAwayFromTheOnset) {
  const Table ours = run("CUGLYS.DAT", 1, 12.0);
  const Table pyes = read_csv("cu_gly_solid_species_pyes.csv");
  const Table hyss = read_csv("cu_gly_solid_species_hyss.csv");
  expect_agreement(ours, pyes, "PyES", -1);
  // At pH 7.6 the solution is just oversaturated: PyES precipitates a little, HySS none,
  // and the two references differ by more than the tolerance.
  const double onset = 7.6;
  expect_agreement(ours, hyss, "HySS", onset);
  const std::size_t at = 56;
  ASSERT_NEAR(pyes[at][0], onset, 1e-6);
  EXPECT_GT(worst(hyss[at], pyes[at]), tolerance);
  EXPECT_LE(worst(ours[at], pyes[at]), tolerance);
}

TEST(CuGlycineWithSolid, PrecipitateAgreesWithPyes) {
  const Table ours = run("CUGLYS.DAT", 1, 12.0);
  const Table solid = read_csv("cu_gly_solid_solid_pyes.csv");
  ASSERT_EQ(ours.size(), solid.size());
  for (std::size_t i = 0; i < solid.size(); ++i) {
    const double amount = ours[i][species + 1], ref = solid[i][2];
    if (ref > 0.01 * totals[1]) {
      EXPECT_NEAR(amount, ref, tolerance * ref) << "pH " << solid[i][0];
    } else {
      EXPECT_LT(amount, 0.01 * totals[1]) << "pH " << solid[i][0];
    }
  }
}

}  // namespace
