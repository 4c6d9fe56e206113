// Fuzz target: a whole fracdist run in-process. The bytes are the command-line arguments (one
// a line), then (after the part separator) the keyboard, then the model file, which the run
// finds as MODEL.DAT (see in_process.h). An input with a slash in its arguments or keyboard
// is passed over: file names stay in the scratch directory.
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
  const auto* end = data + size;
  const auto* cut = static_cast<const std::uint8_t*>(std::memchr(data, fz::part_end, size));
  const auto* rest = cut ? cut + 1 : end;
  const auto* second = cut ? static_cast<const std::uint8_t*>(std::memchr(
                                 rest, fz::part_end, static_cast<std::size_t>(end - rest)))
                           : nullptr;
  const auto* names_end = second ? second : end;
  if (std::memchr(data, '/', static_cast<std::size_t>(names_end - data))) return 0;
  arg_text.clear();
  std::string line;
  for (const auto* p = data; p != (cut ? cut : end); ++p) {
    if (*p == '\n') {
      arg_text.push_back(line);
      line.clear();
    } else if (*p != 0) {
      line += static_cast<char>(*p);
    }
  }
  if (!line.empty()) arg_text.push_back(line);
  if (arg_text.size() > 8) return 0;
  args.clear();
  for (std::string& a : arg_text) args.push_back(a.data());
  fz::run_program(rest, static_cast<std::size_t>(end - rest), {"MODEL.DAT"}, fracdist);
  return 0;
}
