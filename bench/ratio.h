// ratio.h: timing two versions of the same work against each other on a busy machine. The
// two run alternately, each timed on the thread's CPU clock, and the fastest run of each
// stands for it: other work on the machine only ever slows a run down, and alternating
// exposes both to the same conditions. The reporter keeps the counters of the ratio
// benchmarks so that main can print the ratio after the table.
#pragma once

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

inline double thread_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Runs reset_a, a, reset_b, b once per benchmark iteration (only a and b timed) and sets the
// counters plain_us and program_us (the fastest run of each, in microseconds per `units`)
// and ratio (program / plain).
template <class ResetA, class A, class ResetB, class B>
void alternate(benchmark::State& state, double units, ResetA reset_a, A a, ResetB reset_b, B b) {
  double best_a = 1e300, best_b = 1e300;
  for (auto _ : state) {
    reset_a();
    double t0 = thread_seconds();
    a();
    double t1 = thread_seconds();
    best_a = std::min(best_a, t1 - t0);
    reset_b();
    t0 = thread_seconds();
    b();
    t1 = thread_seconds();
    best_b = std::min(best_b, t1 - t0);
  }
  state.counters["plain_us"] = best_a / units * 1e6;
  state.counters["program_us"] = best_b / units * 1e6;
  state.counters["ratio"] = best_b / best_a;
}

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.counters.count("ratio")) {
        Result& res = results_[r.run_name.function_name];
        res.plain_us = r.counters.at("plain_us");
        res.program_us = r.counters.at("program_us");
        res.ratio = r.counters.at("ratio");
      }
    ConsoleReporter::ReportRuns(runs);
  }

  // Prints the result of a ratio benchmark (nothing when it did not run).
  void print(const char* name, const char* what, const char* unit) const {
    auto it = results_.find(name);
    if (it == results_.end()) return;
    const Result& r = it->second;
    std::printf("%s: program %.2f us, plain transcription %.2f us %s; ratio %.3f\n", what,
                r.program_us, r.plain_us, unit, r.ratio);
  }

 private:
  struct Result {
    double plain_us = 0, program_us = 0, ratio = 0;
  };
  std::map<std::string, Result> results_;
};

}  // namespace bench
