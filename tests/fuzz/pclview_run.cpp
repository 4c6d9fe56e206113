// Fuzz target: a whole pclview run in-process. The bytes are the command line, one argument
// per line (at most four), then (after the part separator) the stream FRACDRAW.PCL. An
// argument holding a slash is left out, so that every name stays in the scratch directory.
#include <cstdint>
#include <string>
#include <vector>

#include "in_process.h"
#include "run.h"

namespace {

pv::State st;
std::vector<std::string> arguments;
std::vector<const char*> argv;

int pclview() {
  st = pv::State{};
  return pv::run(st, static_cast<int>(argv.size()), argv.data());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fz::take_arguments(data, size, 4, arguments);
  argv.assign({"pclview"});
  for (const std::string& a : arguments) argv.push_back(a.c_str());
  fz::run_program(data, size, {"FRACDRAW.PCL"}, pclview);
  return 0;
}
