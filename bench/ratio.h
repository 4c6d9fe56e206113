// ratio.h: timing two versions of the same work against each other on a busy machine. The
// two run step by step alternately, each step timed on the thread's CPU clock, and the
// fastest time of each step stands for it: other work on the machine only ever slows a step
// down. The reporter keeps the counters of the ratio benchmarks so that main can print the
// ratio after the table.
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

// The fastest time of each step of two step-by-step computations that run side by side: a
// step of one, then the same step of the other, so that both meet the same conditions, and
// over repeated runs each step keeps its best time. The sums of the best times stand for
// the two computations.
class BestSteps {
 public:
  template <class F>
  void a(std::size_t step, F f) {
    time(best_a_, step, f);
  }
  template <class F>
  void b(std::size_t step, F f) {
    time(best_b_, step, f);
  }

  // Sets the counters plain_us and program_us (the sums of the best step times of a and b,
  // in microseconds per `units`) and ratio (b / a).
  void report(benchmark::State& state, double units) const {
    double sum_a = 0, sum_b = 0;
    for (double t : best_a_) sum_a += t;
    for (double t : best_b_) sum_b += t;
    state.counters["plain_us"] = sum_a / units * 1e6;
    state.counters["program_us"] = sum_b / units * 1e6;
    state.counters["ratio"] = sum_b / sum_a;
  }

 private:
  template <class F>
  static void time(std::vector<double>& best, std::size_t step, F f) {
    if (best.size() <= step) best.resize(step + 1, 1e300);
    const double t0 = thread_seconds();
    f();
    const double t1 = thread_seconds();
    best[step] = std::min(best[step], t1 - t0);
  }
  std::vector<double> best_a_, best_b_;
};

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
