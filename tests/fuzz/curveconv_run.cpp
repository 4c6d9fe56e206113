// Fuzz target: a whole curveconv run in-process; the bytes are FOR001.DAT.
#include <cstdint>

#include "in_process.h"
#include "run.h"

namespace {

cc::State st;

int curveconv() {
  st = cc::State{};
  return cc::run(st);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fz::run_program(data, size, {"FOR001.DAT"}, curveconv, false);
  return 0;
}
