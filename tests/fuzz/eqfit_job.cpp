// Fuzz target: eqfit's job reader (the TOML job, its keys and amounts, the data file it names
// read through the data readers, the checks of the model) on JOB RS DATA: the job as
// job.toml, the rest as data.csv beside it. A job naming anything outside the scratch
// directory (a slash, or a backslash that could escape one) is passed over.
#include <cstdint>
#include <cstring>

#include "in_process.h"
#include "job_file.h"

namespace {

int read_job() {
  try {
    const eq::Job job = eq::read_job("job.toml");
    fz::require(!job.titrations.empty() && job.proton < job.components.size(),
                "the job has no titration or no proton");
    for (const eq::Titration& t : job.titrations)
      fz::require(!t.points.empty() && t.initial_mmol.size() == job.components.size(),
                  "a titration has no points or not every amount");
    return 0;
  } catch (const eq::InputError&) {
    return 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const void* end = std::memchr(data, fz::part_end, size);
  const std::size_t job_size =
      end ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - data) : size;
  for (std::size_t i = 0; i < job_size; ++i)
    if (data[i] == '/' || data[i] == '\\') return 0;
  fz::run_program(data, size, {"job.toml", "data.csv"}, read_job, false);
  return 0;
}
