// Fuzz target: a whole acidfit run in-process. The bytes are the keyboard, then (after the
// part separator) the titration data FOR004.DAT, then the parameter file FOR003.DAT (see
// in_process.h).
#include <cstdint>

#include "in_process.h"
#include "run.h"

namespace {

acid::State st;

int acidfit() {
  st = acid::State{};
  return acid::run(st);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fz::run_program(data, size, {"FOR004.DAT", "FOR003.DAT"}, acidfit);
  return 0;
}
