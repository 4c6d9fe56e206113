// Fuzz target: fracdraw's fine-tune file reader on the bytes as the file, setting the label
// corrections of the program state.
#include <cstdint>
#include <cstdio>

#include "console.h"
#include "data_file.h"
#include "fine_tune_file.h"
#include "in_process.h"
#include "state.h"

namespace {

fd::State st;
const std::uint8_t* input;
std::size_t input_size;

int read_fine_tune_file() {
  st = fd::State{};
  fd::console_use(stdout);
  fd::DataFile file;
  file.f = fz::memory_file(input, input_size);
  fd::FileError err;
  bool ok = fd::read_fine_tune(st, file, err);
  std::fclose(file.f);
  return ok ? 0 : 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  input = data;
  input_size = size;
  fz::catch_fatal(read_fine_tune_file);
  return 0;
}
