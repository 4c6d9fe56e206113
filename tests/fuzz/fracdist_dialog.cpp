// Fuzz target: a whole fracdist run in-process. The bytes are the command-line arguments (one
// a line), then (after the part separator) the keyboard, then the model file, which the run
// finds as MODEL.DAT (see in_process.h). File names stay in the scratch directory: an argument
// with a slash is left out, and an input with a slash in its keyboard is passed over.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fracdist.h"
#include "in_process.h"

namespace {

fd::State st;
std::vector<std::string> arg_text;
std::vector<char*> args;

int fracdist() {
  st = fd::State{};
  return fd::run(st, args.data(), static_cast<int>(args.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::size_t head = fz::take_arguments(data, size, 8, arg_text);
  const std::uint8_t* rest = data + head;
  const std::size_t rest_size = size - head;
  const auto* keyboard_end =
      static_cast<const std::uint8_t*>(std::memchr(rest, fz::part_end, rest_size));
  const std::size_t keyboard_size =
      keyboard_end ? static_cast<std::size_t>(keyboard_end - rest) : rest_size;
  if (std::memchr(rest, '/', keyboard_size)) return 0;
  args.clear();
  for (std::string& a : arg_text) args.push_back(a.data());
  fz::run_program(rest, rest_size, {"MODEL.DAT"}, fracdist);
  return 0;
}
