// grid_bench.cpp: the whole 101-point pH grid for a model at the solver's capacity (12
// components besides the hydrogen ion, 100 species; the model of the capacity transcripts),
// computed by the plain transcription and by the program's own solver, and the ratio of
// their times. The program also runs with two hydroxide solids, and the point output is
// timed on its own. Before timing, the two solvers must agree bit for bit at every point.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "../ratio.h"
#include "fracdist.h"
#include "plain_grid.h"

namespace {

// Reads the model file as the program does, with the default grid, every entry listed and
// the files silenced (their records are formatted, not written).
std::unique_ptr<fd::State> loaded(const char* path, int solids) {
  auto st = std::make_unique<fd::State>();
  std::snprintf(st->model_path, sizeof st->model_path, "%s", path);
  if (!rec::open_read(st->model, path)) {
    std::fprintf(stderr, "cannot read %s\n", path);
    std::exit(1);
  }
  fd::read_title(*st);
  fd::read_components_and_species(*st);
  st->solid_count = solids;
  fd::read_solid_lines(*st);
  rec::close(st->model);
  for (int j = 1; j <= st->species_count + st->solid_count; ++j) st->listed[j] = true;
  st->listed_count = st->species_count + st->solid_count;
  st->denominator = 1;
  st->ph_initial = 2.0;
  st->ph_final = st->ph_initial + static_cast<double>(10.001f);
  st->ph_step = (st->ph_final - st->ph_initial) / 100;
  st->term = rec::Out{};
  for (fd::Unit* u : {&st->report, &st->plot, &st->percent, &st->concentration}) u->opened = true;
  return st;
}

const fd::State& model() {
  static const auto st = loaded(CAPACITY_MODEL, 0);
  return *st;
}
const fd::State& model_with_solids() {
  static const auto st = loaded(CAPACITY_MODEL_SOLIDS, 2);
  return *st;
}

void to_plain(const fd::State& st, plain::Grid& g) {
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
  g.ph_initial = st.ph_initial;
  g.ph_final = st.ph_final;
  g.ph_step = st.ph_step;
}

// The program's grid as run_grid runs it, without the point output.
template <class Each>
[[gnu::noinline]] void program_grid(fd::State& st, Each each) {
  st.ph = st.ph_initial;
  for (;;) {
    const double next = st.ph + st.ph_step;
    st.last_point = next > st.ph_final || !(next > st.ph);
    fd::compute_point(st);
    each();
    if (st.last_point) break;
    st.ph = next;
  }
}

int grid_points() {
  int points = 0;
  program_grid(*std::make_unique<fd::State>(model()), [&] { ++points; });
  return points;
}

// Both solvers over the whole grid: every concentration, free concentration, iteration
// count and step sum must have the same bits.
void check_agreement() {
  auto st = std::make_unique<fd::State>(model());
  auto g = std::make_unique<plain::Grid>();
  to_plain(*st, *g);
  constexpr int max_points = 1000;
  struct Point {
    double conc[plain::max_species + 1];
    double free[plain::max_components + 1];
    int iterations;
    double step_sum;
  };
  auto expected = std::make_unique<Point[]>(max_points);
  int n = 0;
  plain::run_grid(*g, [&](double) {
    if (n >= max_points) return;
    Point& p = expected[n++];
    std::memcpy(p.conc, g->species_conc, sizeof p.conc);
    std::memcpy(p.free, g->free_conc, sizeof p.free);
    p.iterations = g->iterations;
    p.step_sum = g->step_sum;
  });
  int m = 0;
  bool same = true;
  program_grid(*st, [&] {
    if (m >= n) {
      same = false;
      return;
    }
    const Point& p = expected[m++];
    for (int j = 1; j <= st->species_count; ++j)
      same = same && std::memcmp(&p.conc[j], &st->species_conc[j], sizeof(double)) == 0;
    for (int k = 1; k <= st->component_count; ++k)
      same = same && std::memcmp(&p.free[k], &st->free_conc[k], sizeof(double)) == 0;
    same = same && p.iterations == st->iterations &&
           std::memcmp(&p.step_sum, &st->step_sum, sizeof(double)) == 0;
  });
  if (!same || m != n) {
    std::fprintf(stderr, "the program's grid differs from the plain transcription\n");
    std::exit(1);
  }
  std::fprintf(stderr,
               "capacity model: %d species, %d components, %d grid points; the solvers agree\n",
               st->species_count, st->component_count, n);
}

void per_point(benchmark::State& state) {
  static const int points = grid_points();
  state.counters["per_point"] = benchmark::Counter(
      points, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PlainGrid(benchmark::State& state) {
  auto g = std::make_unique<plain::Grid>();
  auto pristine = std::make_unique<plain::Grid>();
  to_plain(model(), *pristine);
  for (auto _ : state) {
    state.PauseTiming();
    *g = *pristine;
    state.ResumeTiming();
    plain::run_grid(*g, [](double) {});
    benchmark::DoNotOptimize(g->species_conc);
  }
  per_point(state);
}

void program(benchmark::State& state, const fd::State& pristine) {
  auto st = std::make_unique<fd::State>();
  for (auto _ : state) {
    state.PauseTiming();
    *st = pristine;
    state.ResumeTiming();
    program_grid(*st, [] {});
    benchmark::DoNotOptimize(st->species_conc);
  }
  per_point(state);
}

void BM_ProgramGrid(benchmark::State& state) { program(state, model()); }
void BM_ProgramGridSolids(benchmark::State& state) { program(state, model_with_solids()); }

// What the program adds per grid point by formatting its lines and table records (the
// files are silenced, so nothing reaches a disk).
void BM_PointOutput(benchmark::State& state) {
  auto st = std::make_unique<fd::State>(model());
  st->ph = st->ph_initial;
  fd::compute_point(*st);
  for (auto _ : state) fd::point_output(*st);
}

// The two point by point alternately, for the ratio.
void BM_GridRatio(benchmark::State& state) {
  auto g = std::make_unique<plain::Grid>();
  auto pristine = std::make_unique<plain::Grid>();
  to_plain(model(), *pristine);
  auto st = std::make_unique<fd::State>();
  bench::BestSteps best;
  std::size_t points = 0;
  for (auto _ : state) {
    *g = *pristine;
    *st = model();
    std::size_t i = 0;
    st->ph = st->ph_initial;
    for (;;) {
      const double next = st->ph + st->ph_step;
      st->last_point = next > st->ph_final || !(next > st->ph);
      best.a(i, [&] { plain::solve_point(*g, st->ph); });
      best.b(i, [&] { fd::compute_point(*st); });
      ++i;
      if (st->last_point) break;
      st->ph = next;
    }
    points = i;
  }
  best.report(state, static_cast<double>(points));
}

BENCHMARK(BM_PlainGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgramGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridRatio)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_ProgramGridSolids)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointOutput)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // --once: one grid by each, for counting instructions (valgrind --tool=callgrind
  // --toggle-collect='*program_grid*'), without the check.
  if (argc > 1 && std::strcmp(argv[1], "--once") == 0) {
    auto g = std::make_unique<plain::Grid>();
    to_plain(model(), *g);
    plain::run_grid(*g, [](double) {});
    auto st = std::make_unique<fd::State>(model());
    program_grid(*st, [] {});
    return 0;
  }
  check_agreement();
  benchmark::Initialize(&argc, argv);
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print("BM_GridRatio", "fracdist, 101-point grid of the capacity model", "per point");
  benchmark::Shutdown();
  return 0;
}
