// Fuzz target: a whole pclview run in-process. The bytes are the command line, one argument
// per line (at most four), then (after the part separator) the stream FRACDRAW.PCL. An
// argument holding a slash is left out, so that every name stays in the scratch directory.
#include <cstdint>
#include <cstring>

#include "in_process.h"
#include "run.h"

namespace {

pv::State st;
char args[4][512];
const char* argv[5];
int argc;

int pclview() {
  st = pv::State{};
  return pv::run(st, argc, argv);
}

void take_arguments(const std::uint8_t* data, std::size_t size) {
  argv[0] = "pclview";
  argc = 1;
  std::size_t i = 0;
  while (i < size && data[i] != fz::part_end && argc < 5) {
    std::size_t n = 0;
    bool slash = false;
    char* arg = args[argc - 1];
    for (; i < size && data[i] != '\n' && data[i] != fz::part_end; ++i) {
      slash = slash || data[i] == '/';
      if (n < sizeof args[0] - 1) arg[n++] = static_cast<char>(data[i]);
    }
    arg[n] = 0;
    if (i < size && data[i] == '\n') ++i;
    if (!slash) argv[argc++] = arg;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  take_arguments(data, size);
  fz::run_program(data, size, {"FRACDRAW.PCL"}, pclview);
  return 0;
}
