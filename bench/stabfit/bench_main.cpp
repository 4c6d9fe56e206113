// bench_main.cpp: builds the capacity model once, then runs the stabfit benchmarks.
#include <benchmark/benchmark.h>

#include "capacity_model.h"

int main(int argc, char** argv) {
  bench::set_up_capacity_model();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
