// compute_pass_bench.cpp: the compute passes of a log beta refinement on a model at the
// capacity of the components (3 ligands, 3 metals and the proton; 40 species; 221 points;
// the data file of the capacity transcript), replayed through the plain transcription and
// through the program's own pass, and the ratio of their times. Before timing, the two must
// agree bit for bit on every pass. The first pass after loading (continuation from the data
// file's guesses, table to /dev/null) is timed for the program alone.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "../ratio.h"
#include "engine/compute_pass.h"
#include "plain_pass.h"
#include "reader.h"
#include "state.h"

namespace {

using stab::State;

State& loaded_state() {  // as the data file leaves it
  static State st;
  return st;
}
State& session_start() {  // after the first pass, where a refinement starts
  static State st;
  return st;
}
State& program_state() {
  static State st;
  return st;
}
plain::Pass& plain_start() {
  static plain::Pass p;
  return p;
}
plain::Pass& plain_state() {
  static plain::Pass p;
  return p;
}

struct LogBeta {
  double v[stab::max_species + 1];
};
std::vector<LogBeta>& passes() {
  static std::vector<LogBeta> v;
  return v;
}

void load() {
  State& st = loaded_state();
  st.terminal = rec::Out{std::fopen("/dev/null", "wb"), true};
  rec::In in{};
  if (!rec::open_read(in, CAPACITY_DATA)) {
    std::fprintf(stderr, "cannot read %s\n", CAPACITY_DATA);
    std::exit(1);
  }
  const stab::LoadResult r = stab::load_data(st, in, false);
  rec::close(in);
  if (r.failure != stab::LoadResult::Failure::none) {
    std::fprintf(stderr, "%s, line %ld: cannot be loaded\n", CAPACITY_DATA, r.line);
    std::exit(1);
  }
  stab::derive(st, true);
  st.first_point = 1;
  st.last_point = st.point_count;
  st.point_step = 1;
  st.diagnostics_off = 1;

  std::memcpy(&session_start(), &st, sizeof st);
  int mode = 1;
  stab::compute_pass(session_start(), mode);
}

// A refinement's passes: items of one or two species, each moved by increment steps (up,
// back past the start, on, then a parabolic jump back), two cycles.
void make_passes() {
  const State& st = session_start();
  const int items[][2] = {{13, 0}, {15, 0}, {21, 0}, {23, 26}, {29, 0}, {38, 0}};
  const double increment = 0.05;
  const double factors[] = {1.0, -2.0, -1.0, 0.6};
  LogBeta lb{};
  std::memcpy(lb.v, st.log_beta, sizeof lb.v);
  for (int cycle = 1; cycle <= 2; ++cycle)
    for (const auto& item : items)
      for (double f : factors) {
        for (int q : item)
          if (q != 0) lb.v[q] += increment * f;
        passes().push_back(lb);
      }
}

void to_plain(const State& st, plain::Pass& p) {
  p = plain::Pass{};
  p.n = st.component_count;
  p.ns = st.species_count;
  p.first_point = st.first_point;
  p.last_point = st.last_point;
  p.point_step = st.point_step;
  p.point_count = st.point_count;
  std::memcpy(p.log_beta, st.log_beta, sizeof p.log_beta);
  std::memcpy(p.stoich, st.stoich, sizeof p.stoich);
  std::memcpy(p.total_conc, st.total_conc, sizeof p.total_conc);
  std::memcpy(p.free_conc, st.free_conc, sizeof p.free_conc);
  std::memcpy(p.ph, st.ph, sizeof p.ph);
  std::memcpy(p.point_weight, st.point_weight, sizeof p.point_weight);
  std::memcpy(p.ph_calc, st.ph_calc, sizeof p.ph_calc);
  p.ph_correction = st.ph_correction;
  p.speed_multiplier = st.speed_multiplier;
  p.last_nonzero_det = st.last_nonzero_det;
}

// Back to where the refinement starts: what the passes change.
void reset_program() {
  State& st = program_state();
  const State& s0 = session_start();
  std::memcpy(st.free_conc, s0.free_conc, sizeof st.free_conc);
  std::memcpy(st.ph_calc, s0.ph_calc, sizeof st.ph_calc);
  st.last_nonzero_det = s0.last_nonzero_det;
}
void reset_plain() {
  plain::Pass& p = plain_state();
  const plain::Pass& p0 = plain_start();
  std::memcpy(p.free_conc, p0.free_conc, sizeof p.free_conc);
  std::memcpy(p.ph_calc, p0.ph_calc, sizeof p.ph_calc);
  p.last_nonzero_det = p0.last_nonzero_det;
}

[[gnu::noinline]] void replay_program() {
  State& st = program_state();
  for (const LogBeta& lb : passes()) {
    std::memcpy(st.log_beta, lb.v, sizeof st.log_beta);
    int mode = 0;
    stab::compute_pass(st, mode);
  }
}
[[gnu::noinline]] void replay_plain() {
  plain::Pass& p = plain_state();
  for (const LogBeta& lb : passes()) {
    std::memcpy(p.log_beta, lb.v, sizeof p.log_beta);
    plain::compute_pass(p);
  }
}

bool same_bits(const void* a, const void* b, std::size_t n) { return std::memcmp(a, b, n) == 0; }

// Every pass's fit, and the solutions and determinant the replay leaves, to the bit.
void check_agreement() {
  State& st = program_state();
  plain::Pass& p = plain_state();
  reset_program();
  reset_plain();
  bool same = true;
  for (const LogBeta& lb : passes()) {
    std::memcpy(st.log_beta, lb.v, sizeof st.log_beta);
    std::memcpy(p.log_beta, lb.v, sizeof p.log_beta);
    int mode = 0;
    stab::compute_pass(st, mode);
    plain::compute_pass(p);
    same = same && mode == 0 && same_bits(&st.sigma_ph_fit, &p.sigma_ph_fit, sizeof p.sigma_ph_fit);
  }
  same = same && same_bits(st.free_conc, p.free_conc, sizeof p.free_conc) &&
         same_bits(st.ph_calc, p.ph_calc, sizeof p.ph_calc) &&
         same_bits(&st.last_nonzero_det, &p.last_nonzero_det, sizeof p.last_nonzero_det);
  if (!same) {
    std::fprintf(stderr, "the program's passes differ from the plain transcription\n");
    std::exit(1);
  }
  std::fprintf(stderr,
               "capacity model: %d species, %d points, %zu passes; SIGMA PH FIT %.6f at the "
               "start, %.6f at the end; the passes agree\n",
               st.species_count, st.point_count, passes().size(), session_start().sigma_ph_fit,
               st.sigma_ph_fit);
}

void set_up() {
  load();
  make_passes();
  std::memcpy(&program_state(), &session_start(), sizeof(State));
  to_plain(session_start(), plain_start());
  plain_state() = plain_start();
}

void per_pass(benchmark::State& state) {
  state.counters["per_pass"] = benchmark::Counter(
      static_cast<double>(passes().size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PlainRefine(benchmark::State& state) {
  for (auto _ : state) {
    reset_plain();
    replay_plain();
    benchmark::DoNotOptimize(plain_state().sigma_ph_fit);
  }
  per_pass(state);
}

void BM_ProgramRefine(benchmark::State& state) {
  for (auto _ : state) {
    reset_program();
    replay_program();
    benchmark::DoNotOptimize(program_state().sigma_ph_fit);
  }
  per_pass(state);
}

// The two pass by pass alternately, for the ratio.
void BM_RefineRatio(benchmark::State& state) {
  bench::BestSteps best;
  State& st = program_state();
  plain::Pass& p = plain_state();
  for (auto _ : state) {
    reset_plain();
    reset_program();
    for (std::size_t i = 0; i < passes().size(); ++i) {
      const LogBeta& lb = passes()[i];
      std::memcpy(p.log_beta, lb.v, sizeof p.log_beta);
      std::memcpy(st.log_beta, lb.v, sizeof st.log_beta);
      best.a(i, [&] { plain::compute_pass(p); });
      best.b(i, [&] {
        int mode = 0;
        stab::compute_pass(st, mode);
      });
    }
  }
  best.report(state, static_cast<double>(passes().size()));
}

// The first pass after the data file is read: continuation along the curve from the first
// point's guesses, the table written to /dev/null.
void BM_ProgramFirstPass(benchmark::State& state) {
  State& st = program_state();
  for (auto _ : state) {
    std::memcpy(st.free_conc, loaded_state().free_conc, sizeof st.free_conc);
    std::memcpy(st.log_beta, loaded_state().log_beta, sizeof st.log_beta);
    int mode = 1;
    stab::compute_pass(st, mode);
    benchmark::DoNotOptimize(st.sigma_ph_fit);
  }
}

BENCHMARK(BM_PlainRefine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgramRefine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefineRatio)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_ProgramFirstPass)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  set_up();
  // --once: one replay by each, for counting instructions (valgrind --tool=callgrind
  // --toggle-collect='*replay_program*'), without the check.
  if (argc > 1 && std::strcmp(argv[1], "--once") == 0) {
    reset_plain();
    replay_plain();
    reset_program();
    replay_program();
    return 0;
  }
  check_agreement();
  benchmark::Initialize(&argc, argv);
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print("BM_RefineRatio", "stabfit, refinement passes on the capacity model", "per pass");
  benchmark::Shutdown();
  return 0;
}
