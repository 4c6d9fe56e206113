// bench_main.cpp: builds the capacity model once, records the passes of the REFINE session,
// checks their replay, then runs the stabfit benchmarks and prints the ratio of the program's
// passes to the plain transcription's.
#include <benchmark/benchmark.h>

#include <cstring>

#include "../ratio.h"
#include "capacity_model.h"
#include "refine_passes.h"

int main(int argc, char** argv) {
  bench::set_up_capacity_model();
  bench::record_refine_passes();
  // --once: one replay by each side and nothing else, for counting instructions
  // (valgrind --tool=callgrind --toggle-collect='*replay_once*').
  if (argc > 1 && std::strcmp(argv[1], "--once") == 0) {
    bench::replay_once();
    return 0;
  }
  bench::check_refine_passes();
  benchmark::Initialize(&argc, argv);
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print("BM_RefinePassesRatio", "stabfit, passes of a REFINE on the capacity model",
                 "per pass");
  benchmark::Shutdown();
  return 0;
}
