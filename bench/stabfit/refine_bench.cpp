// refine_bench.cpp: the time of a whole REFINE over the capacity model (3 cycles over 4 items,
// each a log beta displaced by 0.3), questions answered from a file, scratch files written to a
// scratch directory, the list of minor species at the end. Counts the compute passes it runs.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "capacity_model.h"
#include "engine/refine.h"

namespace {

using stab::State;

State& start_state() {
  static State st;
  return st;
}
State& work_state() {
  static State st;
  return st;
}

// Runs on a state of its own: Google Benchmark may call the function more than once, and the
// model must stay as it is for the other benchmarks and for the next call.
void BM_Refine3Cycles4Items(benchmark::State& state) {
  State& st = work_state();
  State& start = start_state();
  bench::set_up_refine_start(start);
  const double displaced_sigma = start.sigma_ph_fit;

  char dir[] = "/tmp/stabfit-bench-XXXXXX";
  if (!mkdtemp(dir) || chdir(dir) != 0) {
    state.SkipWithError("no scratch directory");
    return;
  }
  std::FILE* keys = std::tmpfile();
  std::fputs(bench::refine_answers, keys);

  long passes = 0;
  double sigma = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(&st, &start, sizeof st);
    std::rewind(keys);
    st.keyboard = rec::In{keys, false, 0};
    const long before = st.passes_run;
    state.ResumeTiming();
    stab::refine_log_beta(st);
    passes = st.passes_run - before;
    sigma = st.sigma_ph_fit;
  }
  std::fclose(keys);
  std::remove("FOR002.DAT");
  std::remove("FOR003.DAT");
  if (chdir("/") == 0) rmdir(dir);

  state.counters["passes"] = static_cast<double>(passes);
  state.counters["per_pass"] = benchmark::Counter(
      static_cast<double>(passes),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["sigma_before"] = displaced_sigma;
  state.counters["sigma_after"] = sigma;
}
BENCHMARK(BM_Refine3Cycles4Items)->Unit(benchmark::kMillisecond);

}  // namespace
