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

int read_fine_tune_file(std::FILE* stream) {
  st = fd::State{};
  fd::console_use(stdout);
  fd::DataFile file;
  file.f = stream;
  fd::FileError err;
  bool ok = fd::read_fine_tune(st, file, err);
  return ok ? 0 : 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fz::read_stream(data, size, read_fine_tune_file);
  return 0;
}
