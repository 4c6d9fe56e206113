// Fuzz target: acidfit's input files. The bytes are the parameter file FOR003.DAT, then
// (after the part separator) the titration data FOR004.DAT. The keyboard answers "0" to the
// millimoles, so the dialog takes its answers from FOR003.DAT; then a pass starts, which
// reads FOR004.DAT and derives the per-point values. A file it accepts must leave the points
// within their table.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "compute.h"
#include "dialog.h"
#include "in_process.h"
#include "state.h"

namespace {

acid::State st;

int read_files() {
  st = acid::State{};
  acid::program_start(st);
  acid::top_of_program(st);
  acid::start_pass(st);
  fz::require(st.point_count >= 1 && st.point_count <= acid::max_points,
              "the point count is out of range");
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::vector<std::uint8_t> input;
  input.assign({'0', '\n', fz::part_end});
  input.insert(input.end(), data, data + size);
  fz::run_program(input.data(), input.size(), {"FOR003.DAT", "FOR004.DAT"}, read_files);
  return 0;
}
