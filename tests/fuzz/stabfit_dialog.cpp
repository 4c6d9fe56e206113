// Fuzz target: a whole stabfit run in-process. The bytes are the keyboard, then (after the
// part separator) the data file FOR004.DAT, then the scratch files FOR003.DAT and FOR002.DAT
// (see in_process.h).
#include <cstdint>

#include "in_process.h"
#include "run.h"

namespace {

stab::State st;

int stabfit() {
  st = stab::State{};
  stab::run(st);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fz::run_program(data, size, {"FOR004.DAT", "FOR003.DAT", "FOR002.DAT"}, stabfit);
  return 0;
}
