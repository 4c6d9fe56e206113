// compute_pass_bench.cpp: the time of one compute pass over the capacity model: a silent pass
// from converged solutions, as the refinements run it, and a first pass from a data file's
// guesses.
#include <benchmark/benchmark.h>

#include <cstring>

#include "capacity_model.h"
#include "engine/compute_pass.h"

namespace {

using stab::State;

constexpr int points = stab::max_points;

void per_point(benchmark::State& state) {
  state.counters["per_point"] = benchmark::Counter(
      points, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Silent pass from converged solutions, as every pass of a refinement.
void BM_PassMode0Converged(benchmark::State& state) {
  State& st = bench::capacity_state();
  for (auto _ : state) {
    int mode = 0;
    stab::compute_pass(st, mode);
    benchmark::DoNotOptimize(st.sigma_ph_fit);
  }
  per_point(state);
}
BENCHMARK(BM_PassMode0Converged)->Unit(benchmark::kMicrosecond);

// First pass after reading the data file: continuation along the curve from the first point's
// guesses; the table goes to /dev/null.
void BM_PassMode1FromFileGuesses(benchmark::State& state) {
  State& st = bench::capacity_state();
  for (auto _ : state) {
    std::memcpy(st.free_conc, bench::capacity_file_state().free_conc, sizeof st.free_conc);
    int mode = 1;
    stab::compute_pass(st, mode);
    benchmark::DoNotOptimize(st.sigma_ph_fit);
  }
  per_point(state);
}
BENCHMARK(BM_PassMode1FromFileGuesses)->Unit(benchmark::kMicrosecond);

}  // namespace
