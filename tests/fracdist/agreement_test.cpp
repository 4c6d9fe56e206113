// The program's grid against the plain transcription of the benchmark, to the bit: the tuned
// solver must make the same operations on the same values, so every concentration keeps all
// its digits, not only the printed ones.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "model_fixture.h"
#include "plain_grid.h"

namespace {

std::string read_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool same_bits(const void* a, const void* b, std::size_t n) { return std::memcmp(a, b, n) == 0; }

// The capacity model (12 components besides the hydrogen ion, 100 species) over the default
// grid: at the ends of the range most species fall below the cut-off.
TEST(Agreement, GridMatchesThePlainTranscriptionToTheBit) {
  fdtest::Loaded m = fdtest::load_model(read_file(CAPACITY_MODEL));
  fd::State& st = *m;
  st.ph_initial = 2.0;
  st.ph_final = st.ph_initial + static_cast<double>(10.001f);
  st.ph_step = (st.ph_final - st.ph_initial) / 100;

  static plain::Grid g;
  g = plain::Grid{};
  g.nc = st.component_count;
  g.ns = st.species_count;
  for (int j = 1; j <= g.ns; ++j) {
    g.log_beta[j] = st.log_beta[j];
    for (int k = 1; k <= g.nc; ++k) g.stoich[j][k] = st.stoich[j][k];
  }
  for (int k = 1; k <= g.nc; ++k) {
    g.total_conc[k] = st.total_conc[k];
    g.free_conc[k] = st.free_conc[k];
  }

  int points = 0;
  for (double ph = st.ph_initial; ph <= st.ph_final; ph = ph + st.ph_step) {
    fdtest::at_ph(st, ph);
    plain::solve_point(g, ph);
    ++points;
    ASSERT_EQ(st.iterations, g.iterations) << "pH " << ph;
    ASSERT_TRUE(same_bits(&st.step_sum, &g.step_sum, sizeof g.step_sum)) << "pH " << ph;
    for (int k = 1; k <= g.nc; ++k)
      ASSERT_TRUE(same_bits(&st.free_conc[k], &g.free_conc[k], sizeof(double)))
          << "pH " << ph << ", component " << k;
    for (int j = 1; j <= g.ns; ++j)
      ASSERT_TRUE(same_bits(&st.species_conc[j], &g.species_conc[j], sizeof(double)))
          << "pH " << ph << ", species " << j << ": " << st.species_conc[j] << " against "
          << g.species_conc[j];
  }
  EXPECT_EQ(points, 101);
  EXPECT_TRUE(same_bits(&st.last_nonzero_det, &g.last_nonzero_det, sizeof(double)));
}

}  // namespace
