// refine_passes_bench.cpp: the compute passes of a real REFINE session on the capacity model,
// recorded once (the log beta values each pass was run with) and replayed through the plain
// transcription and through the program's own pass, and the ratio of their times. Before
// timing, the replay must give every pass's fit as the session got it, and the two must agree
// bit for bit on every pass.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "../ratio.h"
#include "capacity_model.h"
#include "engine/compute_pass.h"
#include "engine/refine.h"
#include "plain_pass.h"
#include "refine_passes.h"

// The bench is linked with --wrap for stab::compute_pass, so that every pass the refinement
// runs comes here first and can be recorded.
extern "C" void __real__ZN4stab12compute_passERNS_5StateERi(stab::State& st, int& mode);

namespace {

using stab::State;

// One recorded pass: the whole log beta table as the refinement set it, and the fit that pass
// gave.
struct Pass {
  double log_beta[stab::max_species + 1];
  double sigma;  // the fit the session got
};

// This flag is true only around refine_log_beta in record_refine_passes. The wrapper therefore
// skips the passes of set_up_refine_start and of the replays, which also go through it.
bool recording = false;

std::vector<Pass>& passes() {
  static std::vector<Pass> v;
  return v;
}

// The start of the session, also read for the starting fit in the message of check_refine_passes.
State& start_state() {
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

// Resets p to its defaults and then copies what plain::compute_pass reads. This includes ph_calc
// and last_nonzero_det, so both sides begin with the same carried state.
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
  // The plain pass starts each point from free_conc, may reuse last_nonzero_det, and writes
  // ph_calc. Without this restore, each benchmark iteration would start where the previous one
  // ended, not where the session did.
  State& st = program_state();
  const State& s0 = start_state();
  std::memcpy(st.free_conc, s0.free_conc, sizeof st.free_conc);
  std::memcpy(st.ph_calc, s0.ph_calc, sizeof st.ph_calc);
  st.last_nonzero_det = s0.last_nonzero_det;
}
// The same restore for the plain side, from plain_start.
void reset_plain() {
  plain::Pass& p = plain_state();
  const plain::Pass& p0 = plain_start();
  std::memcpy(p.free_conc, p0.free_conc, sizeof p.free_conc);
  std::memcpy(p.ph_calc, p0.ph_calc, sizeof p.ph_calc);
  p.last_nonzero_det = p0.last_nonzero_det;
}

// Only log beta is replaced. The solutions carry over from the previous pass, as they did in the
// session, so passes must be replayed in recorded order from a reset.
void program_pass(const Pass& pass) {
  State& st = program_state();
  std::memcpy(st.log_beta, pass.log_beta, sizeof st.log_beta);
  int mode = 0;
  stab::compute_pass(st, mode);
}
void plain_pass(const Pass& pass) {
  plain::Pass& p = plain_state();
  std::memcpy(p.log_beta, pass.log_beta, sizeof p.log_beta);
  plain::compute_pass(p);
}

// Compares bytes, not values, so +0 and −0 differ.
bool same_bits(const void* a, const void* b, std::size_t n) { return std::memcmp(a, b, n) == 0; }

void fail(const char* what) {
  std::fprintf(stderr, "refinement passes: %s\n", what);
  std::exit(1);
}

// Turns passes per iteration into time per pass: 200 passes at 10 ms per iteration read as 50 µs
// per pass.
void per_pass(benchmark::State& state) {
  state.counters["per_pass"] = benchmark::Counter(
      static_cast<double>(passes().size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The reset runs inside the timed loop, so its cost is counted.
void BM_PlainRefinePasses(benchmark::State& state) {
  for (auto _ : state) {
    reset_plain();
    for (const Pass& pass : passes()) plain_pass(pass);
    benchmark::DoNotOptimize(plain_state().sigma_ph_fit);
  }
  per_pass(state);
}
BENCHMARK(BM_PlainRefinePasses)->Unit(benchmark::kMillisecond);

void BM_ProgramRefinePasses(benchmark::State& state) {
  for (auto _ : state) {
    reset_program();
    for (const Pass& pass : passes()) program_pass(pass);
    benchmark::DoNotOptimize(program_state().sigma_ph_fit);
  }
  per_pass(state);
}
BENCHMARK(BM_ProgramRefinePasses)->Unit(benchmark::kMillisecond);

// The two pass by pass alternately, for the ratio.
void BM_RefinePassesRatio(benchmark::State& state) {
  // Step i is pass i, with a for the plain side and b for the program. Each step keeps its fastest
  // time over the iterations, and the ratio is program over plain.
  bench::BestSteps best;
  for (auto _ : state) {
    // Both are reset each iteration, so pass i meets the same starting solutions every time.
    reset_plain();
    reset_program();
    for (std::size_t i = 0; i < passes().size(); ++i) {
      best.a(i, [&] { plain_pass(passes()[i]); });
      best.b(i, [&] { program_pass(passes()[i]); });
    }
  }
  best.report(state, static_cast<double>(passes().size()));
}
BENCHMARK(BM_RefinePassesRatio)->Unit(benchmark::kMillisecond)->MinTime(5.0);

}  // namespace

// Runs the real pass first, so the recorded fit is that pass's result.
extern "C" void __wrap__ZN4stab12compute_passERNS_5StateERi(stab::State& st, int& mode) {
  __real__ZN4stab12compute_passERNS_5StateERi(st, mode);
  if (!recording) return;
  Pass pass;
  std::memcpy(pass.log_beta, st.log_beta, sizeof pass.log_beta);
  pass.sigma = st.sigma_ph_fit;
  passes().push_back(pass);
}

namespace bench {

// The session runs on a copy of the start, with its answers written to a temporary file and
// rewound to serve as the keyboard. Its scratch files go to a fresh directory, and the setup
// returns to the original working directory afterwards. Any failure exits.
void record_refine_passes() {
  State& start = start_state();
  set_up_refine_start(start);

  static State st;
  std::memcpy(&st, &start, sizeof st);
  std::FILE* keys = std::tmpfile();
  std::fputs(refine_answers, keys);
  std::rewind(keys);
  st.keyboard = rec::In{keys, false, 0};
  char dir[] = "/tmp/stabfit-bench-XXXXXX";  // REFINE writes its scratch files
  char here[4096];
  if (!getcwd(here, sizeof here) || !mkdtemp(dir) || chdir(dir) != 0) fail("no scratch directory");
  recording = true;
  stab::refine_log_beta(st);
  recording = false;
  std::fclose(keys);
  std::remove("FOR002.DAT");
  std::remove("FOR003.DAT");
  if (chdir(here) != 0 || rmdir(dir) != 0) fail("scratch directory left behind");
  if (passes().empty()) fail("the refinement ran no pass");

  // Both replay sides begin from the start state, the same solutions the session began with.
  std::memcpy(&program_state(), &start, sizeof start);
  to_plain(start, plain_start());
  plain_state() = plain_start();
}

void replay_once() {
  reset_plain();
  for (const Pass& pass : passes()) plain_pass(pass);
  reset_program();
  for (const Pass& pass : passes()) program_pass(pass);
}

// Both sides are replayed from a reset, pass by pass. Each program fit must equal the session's to
// the bit, and each plain fit must equal the program's.
void check_refine_passes() {
  reset_program();
  reset_plain();
  const State& st = program_state();
  const plain::Pass& p = plain_state();
  for (const Pass& pass : passes()) {
    program_pass(pass);
    plain_pass(pass);
    if (!same_bits(&st.sigma_ph_fit, &pass.sigma, sizeof pass.sigma))
      fail("the replay does not give the session's fits");
    if (!same_bits(&st.sigma_ph_fit, &p.sigma_ph_fit, sizeof p.sigma_ph_fit))
      fail("the program's pass differs from the plain transcription");
  }
  // After the last pass, the whole solution tables and the carried determinant must match too, not
  // just the fits.
  if (!same_bits(st.free_conc, p.free_conc, sizeof p.free_conc) ||
      !same_bits(st.ph_calc, p.ph_calc, sizeof p.ph_calc) ||
      !same_bits(&st.last_nonzero_det, &p.last_nonzero_det, sizeof p.last_nonzero_det))
    fail("the program's solutions differ from the plain transcription");
  std::fprintf(stderr,
               "REFINE on the capacity model: %zu passes, SIGMA PH FIT %.6f to %.6f; replayed, "
               "the program and the plain transcription agree\n",
               passes().size(), start_state().sigma_ph_fit, passes().back().sigma);
}

}  // namespace bench
