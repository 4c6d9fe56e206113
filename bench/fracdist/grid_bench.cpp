// grid_bench.cpp: time of the whole 101-point pH grid for a model at the solver's
// capacity (12 components besides the hydrogen ion, 100 species), and for the same model
// with two hydroxide solids. Reported per grid point.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "fracdist.h"

namespace {

constexpr int metals = 6, ligands = 6;  // components 1-6 and 7-12; 13 is the hydrogen ion
constexpr int nc = metals + ligands + 1;

std::string entry(double log_beta, const int (&c)[nc + 1]) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%8.4f", log_beta);
  std::string s = buf;
  for (int k = 1; k <= nc; ++k) {
    std::snprintf(buf, sizeof buf, " 1%3d", c[k]);
    s += buf;
  }
  return s + "\n";
}

// Six metals at 1.0E-3 and six ligands at 2.0E-3 mol/L with protonated ligands, hydroxo
// complexes, 1:1 complexes of every pair, 1:2, protonated and mixed-ligand complexes, and
// constants drawn from realistic ranges with a fixed seed.
std::string capacity_model(int solids) {
  std::mt19937 rng(20240611);
  auto in = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
  std::string s = "CAPACITY MODEL: 6 METALS, 6 LIGANDS, 100 SPECIES\n";
  char buf[64];
  for (int m = 1; m <= metals; ++m) {
    std::snprintf(buf, sizeof buf, "M%-7d%8.5f\n", m, 0.05);
    s += buf;
  }
  for (int l = 1; l <= ligands; ++l) {
    std::snprintf(buf, sizeof buf, "L%-7d%8.5f\n", l, 0.10);
    s += buf;
  }
  s += "H        1.00000\n\n   50.0\n";
  int count = 0;
  auto add = [&](double lb, std::initializer_list<std::pair<int, int>> parts) {
    int c[nc + 1] = {};
    for (auto [k, v] : parts) c[k] += v;
    s += entry(lb, c);
    ++count;
  };
  const int H = nc;
  for (int k = 1; k <= nc; ++k) add(0.0, {{k, 1}});  // free components: 13
  add(-13.78, {{H, -1}});                            // hydroxide: 14
  double pk1[ligands + 1], pk2[ligands + 1];
  for (int l = 1; l <= ligands; ++l) {  // HL, H2L: 26
    pk1[l] = in(8.5, 10.5);
    pk2[l] = in(2.0, 5.0);
    add(pk1[l], {{metals + l, 1}, {H, 1}});
    add(pk1[l] + pk2[l], {{metals + l, 1}, {H, 2}});
  }
  for (int m = 1; m <= metals; ++m) add(-in(7.5, 10.0), {{m, 1}, {H, -1}});  // MOH: 32
  for (int m = 1; m <= metals; ++m)                                          // ML: 68
    for (int l = 1; l <= ligands; ++l) add(in(3.0, 9.0), {{m, 1}, {metals + l, 1}});
  for (int m = 1; m <= metals; ++m) {  // ML2 with two ligands: 80
    const int l = metals + m, l2 = metals + m % ligands + 1;
    add(in(10.0, 15.0), {{m, 1}, {l, 2}});
    add(in(10.0, 15.0), {{m, 1}, {l2, 2}});
  }
  for (int m = 1; m <= metals; ++m) add(in(12.0, 14.0), {{m, 1}, {metals + m, 1}, {H, 1}});  // 86
  for (int m = 1; m <= metals; ++m) add(-in(16.0, 19.0), {{m, 1}, {H, -2}});                 // 92
  for (int m = 1; m <= 8; ++m) {  // mixed-ligand complexes: 100
    const int mm = (m - 1) % metals + 1;
    add(in(9.0, 14.0),
        {{mm, 1}, {metals + (m % ligands) + 1, 1}, {metals + ((m + 2) % ligands) + 1, 1}});
  }
  s += "\n";
  // Hydroxides of M1 and M2, saturated near pH 6.5 and 8.
  if (solids >= 1) add(11.0, {{1, 1}, {H, -2}});
  if (solids >= 2) add(13.0, {{2, 1}, {H, -2}});
  return s;
}

// The state as the dialog leaves it, with the default grid, files and terminal silenced.
std::unique_ptr<fd::State> loaded(int solids) {
  auto st = std::make_unique<fd::State>();
  const std::string text = capacity_model(solids);
  std::FILE* f = std::tmpfile();
  std::fputs(text.c_str(), f);
  std::rewind(f);
  st->model.f = f;
  fd::read_title(*st);
  fd::read_components_and_species(*st);
  st->solid_count = solids;
  fd::read_solid_lines(*st);
  std::fclose(f);
  st->model.f = nullptr;
  for (int j = 1; j <= st->species_count + st->solid_count; ++j) st->listed[j] = true;
  st->listed_count = st->species_count + st->solid_count;
  st->denominator = 1;
  st->ph_initial = 2.0;
  st->ph_final = st->ph_initial + static_cast<double>(10.001f);
  st->ph_step = (st->ph_final - st->ph_initial) / 100;
  for (fd::Unit* u : {&st->report, &st->plot, &st->percent, &st->concentration}) u->opened = true;
  return st;
}

void grid(benchmark::State& state) {
  const int solids = static_cast<int>(state.range(0));
  const auto pristine = loaded(solids);
  auto st = std::make_unique<fd::State>();
  int points = 0;
  for (auto _ : state) {
    state.PauseTiming();
    *st = *pristine;
    state.ResumeTiming();
    fd::run_grid(*st);
    benchmark::DoNotOptimize(st->species_conc);
  }
  // Count the points once, as the grid runs them.
  for (double ph = pristine->ph_initial;; ph = ph + pristine->ph_step) {
    ++points;
    if (ph + pristine->ph_step > pristine->ph_final) break;
  }
  state.counters["points"] = points;
  state.counters["per_point"] = benchmark::Counter(
      points, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(grid)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
