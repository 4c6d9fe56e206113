// The plot file's per-point value: tenths of a per cent, truncated, and asterisks when it
// does not fit five columns.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "model_fixture.h"

namespace {

std::string plot_line(double pct) {
  auto st = std::make_unique<fd::State>();
  st->component_count = 2;
  st->species_count = 1;
  st->listed[1] = true;
  st->percent_factor = 1.0;
  st->species_conc[1] = pct;
  st->min_percent = 1e300;
  for (fd::Unit* u : {&st->plot, &st->percent, &st->concentration}) u->opened = true;
  std::FILE* f = std::tmpfile();
  st->plot.out.f = f;
  fd::point_output(*st);
  std::rewind(f);
  char buf[64] = {};
  const std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  return std::string(buf, n);
}

TEST(PlotFile, TenthsOfAPerCent) {
  const struct {
    double pct;
    const char* line;
  } cases[] = {
      {99.96, "  999"},                        // truncated, not rounded
      {0.09, "    0"},    {-5.0, "   50"},     // a negative amount counts by its size
      {9999.99, "99999"}, {10000.0, "*****"},  // does not fit: fracdraw cannot read it
      {1e300, "*****"},   {std::nan(""), "*****"},
  };
  for (const auto& c : cases) EXPECT_EQ(plot_line(c.pct), std::string(c.line) + "\r\n") << c.pct;
}

}  // namespace
