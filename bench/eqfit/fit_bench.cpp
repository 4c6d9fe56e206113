// fit_bench.cpp: the glycine joint fit of the example (four titrations, 320 points fitted):
// reading the job with its data, the fit alone, and both, as a run does before it writes.
#include <benchmark/benchmark.h>

#include "fit.h"
#include "job_file.h"

namespace {

void BM_GlycineReadJob(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(eq::read_job(GLYCINE_JOB));
}
BENCHMARK(BM_GlycineReadJob)->Unit(benchmark::kMicrosecond);

void BM_GlycineFit(benchmark::State& state) {
  const eq::Job job = eq::read_job(GLYCINE_JOB);
  for (auto _ : state) benchmark::DoNotOptimize(eq::fit(job));
}
BENCHMARK(BM_GlycineFit)->Unit(benchmark::kMicrosecond);

void BM_GlycineFitProtonTotalsRefined(benchmark::State& state) {
  eq::Job job = eq::read_job(GLYCINE_JOB);
  for (eq::Titration& t : job.titrations) t.refine_mmol = {false, true};
  for (auto _ : state) benchmark::DoNotOptimize(eq::fit(job));
}
BENCHMARK(BM_GlycineFitProtonTotalsRefined)->Unit(benchmark::kMicrosecond);

void BM_GlycineReadAndFit(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(eq::fit(eq::read_job(GLYCINE_JOB)));
}
BENCHMARK(BM_GlycineReadAndFit)->Unit(benchmark::kMicrosecond);

}  // namespace
