// The report writer's silent scan for significant species, and the scratch files.
#include <gtest/gtest.h>

#include <string>

#include "engine/compute_pass.h"
#include "fixture.h"
#include "report.h"
#include "scratch.h"

namespace stab::test {
namespace {

// A species counts as significant where it exceeds a millionth of component 1's total at some
// point of the working range; the scan prints nothing.
TEST(SpeciesScan, MarksSpeciesAboveOnePpmInTheWorkingRange) {
  State& st = fresh_state();
  ASSERT_EQ(load_text(st, read_file(STABFIT_EXAMPLE)).failure, LoadResult::Failure::none);
  st.diagnostics_off = 1;
  int mode = 1;
  compute_pass(st, mode);
  st.log_beta[8] = -40;           // hydroxide made negligible everywhere
  st.species_significant[8] = 1;  // stale marks are cleared first
  const long before = std::ftell(st.terminal.f);

  st.species_scan_only = 1;
  write_reports(st);
  for (int i = 1; i <= 7; ++i) EXPECT_EQ(st.species_significant[i], 1) << i;
  EXPECT_EQ(st.species_significant[8], 0);

  // In the acid part of the curve the free glycinate stays below one part per million.
  st.last_point = 5;
  write_reports(st);
  EXPECT_EQ(st.species_significant[1], 0);
  EXPECT_EQ(st.species_significant[2], 1);
  EXPECT_EQ(std::ftell(st.terminal.f), before);
}

using ScratchFiles = InScratchDir;

TEST_F(ScratchFiles, WrittenAndReadBack) {
  State& st = fresh_state();
  st.species_count = 2;
  st.log_beta[1] = 5.123456;
  st.log_beta[2] = -13.78;
  st.component_count = 2;
  st.total_mmol[1] = 0.1;
  st.total_mmol[2] = 0.35;
  st.excess_acid_mmol = 0.05;
  write_scratch_files(st);
  EXPECT_EQ(read_file("FOR003.DAT"), "        5.123456\r\n      -13.780000\r\n");
  EXPECT_EQ(read_file("FOR002.DAT"),
            "        0.100000\r\n        0.350000\r\n        0.050000\r\n");

  // Fewer species now than the file holds: only the first ones are read.
  st.species_count = 1;
  st.log_beta[1] = 0;
  st.log_beta[2] = 0;
  read_log_beta_file(st);
  EXPECT_EQ(st.log_beta[1], 5.123456);
  EXPECT_EQ(st.log_beta[2], 0.0);
  st.total_mmol[2] = 0;
  st.excess_acid_mmol = 0;
  read_mmol_file(st);
  EXPECT_EQ(st.total_mmol[2], 0.35);
  EXPECT_EQ(st.excess_acid_mmol, 0.05);
}

}  // namespace
}  // namespace stab::test
