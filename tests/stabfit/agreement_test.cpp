// The program's compute pass against the plain transcription of the benchmark, to the bit:
// the tuned solver must make the same operations on the same values, so every fit, free
// concentration and calculated pH keeps all its digits, not only the printed ones.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/compute_pass.h"
#include "fixture.h"
#include "plain_pass.h"

namespace stab::test {
namespace {

void to_plain(const State& st, plain::Pass& p) {
  p = plain::Pass{};
  p.n = st.component_count;
  p.ns = st.species_count;
  p.first_point = st.first_point;
  p.last_point = st.last_point;
  p.point_step = st.point_step;
  p.point_count = st.point_count;
  std::memcpy(p.log_beta, st.log_beta, sizeof p.log_beta);
  std::memcpy(p.stoich, st.stoich, sizeof p.stoich);
  std::memcpy(p.total_conc, st.total_conc, sizeof p.total_conc);
  std::memcpy(p.free_conc, st.free_conc, sizeof p.free_conc);
  std::memcpy(p.ph, st.ph, sizeof p.ph);
  std::memcpy(p.point_weight, st.point_weight, sizeof p.point_weight);
  std::memcpy(p.ph_calc, st.ph_calc, sizeof p.ph_calc);
  p.ph_correction = st.ph_correction;
  p.speed_multiplier = st.speed_multiplier;
  p.last_nonzero_det = st.last_nonzero_det;
}

bool same_bits(const void* a, const void* b, std::size_t n) { return std::memcmp(a, b, n) == 0; }

// The capacity model (7 components, 40 species, 221 points) after its first pass, then
// passes in which log beta values move as in a refinement, under different speed factors
// (more species below the cut-off) and working ranges.
TEST(Agreement, RefinementPassesMatchThePlainTranscriptionToTheBit) {
  State& st = fresh_state();
  ASSERT_EQ(load_text(st, read_file(CAPACITY_DATA)).failure, LoadResult::Failure::none);
  st.first_point = 1;
  st.last_point = st.point_count;
  st.point_step = 1;
  st.diagnostics_off = 1;
  int mode = 1;
  compute_pass(st, mode);

  const struct {
    const char* name;
    double speed_multiplier;
    int first, last, step;
  } settings[] = {
      {"whole range", 1.0, 1, 221, 1},
      {"speed factor 3, every third point", 1e3, 2, 221, 3},
      {"speed factor 5: most species left out", 1e5, 1, 221, 1},
  };
  static plain::Pass p;
  for (const auto& s : settings) {
    st.speed_multiplier = s.speed_multiplier;
    st.first_point = s.first;
    st.last_point = s.last;
    st.point_step = s.step;
    to_plain(st, p);
    int passes = 0;
    for (int q : {13, 21, 29, 38})
      for (double move : {0.1, -0.3, 0.05}) {
        st.log_beta[q] += move;
        p.log_beta[q] = st.log_beta[q];
        mode = 0;
        compute_pass(st, mode);
        plain::compute_pass(p);
        ++passes;
        ASSERT_EQ(mode, 0) << s.name;
        ASSERT_TRUE(same_bits(&st.sigma_ph_fit, &p.sigma_ph_fit, sizeof p.sigma_ph_fit))
            << s.name << ", pass " << passes << ": " << st.sigma_ph_fit << " against "
            << p.sigma_ph_fit;
      }
    EXPECT_TRUE(same_bits(st.free_conc, p.free_conc, sizeof p.free_conc)) << s.name;
    EXPECT_TRUE(same_bits(st.ph_calc, p.ph_calc, sizeof p.ph_calc)) << s.name;
    EXPECT_TRUE(same_bits(&st.last_nonzero_det, &p.last_nonzero_det, sizeof(double))) << s.name;
  }
}

}  // namespace
}  // namespace stab::test
