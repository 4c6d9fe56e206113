// Fuzz target: a whole eqfit run in-process (job read, fit, results.json, residuals.csv and the
// classic export written into the scratch directory) on JOB RS DATA: the job as job.toml, the
// rest as data.csv. Jobs naming anything outside the scratch directory are passed over, and
// so are jobs that set their own iteration limit, so that one run stays within the fuzzer's
// time limit.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string_view>

#include "in_process.h"
#include "run.h"

namespace {

int eqfit_run() {
  // The export writes a folder per titration, which the host's clearing (files only) leaves.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(".", ec))
    if (entry.is_directory(ec)) std::filesystem::remove_all(entry.path(), ec);
  std::ostringstream out, err;
  const int status =
      eqfit::run({"--out", ".", "--export-classic", ".", "job.toml"}, out, err, false);
  fz::require(status >= 0 && status <= 3, "the exit status is none of eqfit's");
  fz::require(status != eqfit::bad_input || err.str().rfind("eqfit: ", 0) == 0,
              "bad input without a message");
  return status;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const void* end = std::memchr(data, fz::part_end, size);
  const std::size_t job_size =
      end ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - data) : size;
  const std::string_view job(reinterpret_cast<const char*>(data), job_size);
  if (job.find_first_of("/\\") != std::string_view::npos) return 0;
  if (job.find("max_iterations") != std::string_view::npos) return 0;
  fz::run_program(data, size, {"job.toml", "data.csv"}, eqfit_run, false);
  return 0;
}
