// report_bench.cpp: the report of the glycine joint fit (four titrations, 537 points): the
// page's data from the fit (a calculated curve of 600 volumes per titration, the distribution
// over 401 pH values) and the page's HTML text with its SVG figures.
#include <benchmark/benchmark.h>

#include "fit.h"
#include "job_file.h"
#include "report_html.h"
#include "report_page.h"

namespace {

void BM_GlycineReportData(benchmark::State& state) {
  const eq::Job job = eq::read_job(GLYCINE_JOB);
  const eq::FitResult r = eq::fit(job);
  for (auto _ : state) benchmark::DoNotOptimize(eqfit::report_data(job, r, "today"));
}
BENCHMARK(BM_GlycineReportData)->Unit(benchmark::kMicrosecond);

void BM_GlycineReportHtml(benchmark::State& state) {
  const eq::Job job = eq::read_job(GLYCINE_JOB);
  const eq::report::ReportData d = eqfit::report_data(job, eq::fit(job), "today");
  for (auto _ : state) benchmark::DoNotOptimize(eq::report::report_html(d));
}
BENCHMARK(BM_GlycineReportHtml)->Unit(benchmark::kMicrosecond);

}  // namespace
