// Fuzz target: a whole fracdraw run in-process. The bytes are the keyboard, then (after the
// part separator) the plot file FOR007.DAT, then the fine-tune file TUNE.DAT (see
// in_process.h). The printer stream goes to /dev/null.
#include <cstdint>
#include <cstdlib>

#include "console.h"
#include "in_process.h"
#include "run.h"

namespace {

fd::State st;

int fracdraw() {
  st = fd::State{};
  fd::console_use(stdout);
  return fd::run(st);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  setenv("FRACDRAW_PRINTER", "/dev/null", 1);
  fz::run_program(data, size, {"FOR007.DAT", "TUNE.DAT"}, fracdraw);
  return 0;
}
