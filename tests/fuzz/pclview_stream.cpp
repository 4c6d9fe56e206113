// Fuzz target: pclview's reading of a printer stream (the bytes), drawing its pages as SVG
// files in the scratch directory.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "in_process.h"
#include "interpreter.h"
#include "state.h"

namespace {

pv::State st;
const std::uint8_t* input;
std::size_t input_size;

int interpret_stream() {
  st = pv::State{};
  st.stream_name = "stream";
  std::snprintf(st.prefix, sizeof st.prefix, "%s/page", fz::scratch_dir());
  st.stream = fz::memory_file(input, input_size);
  pv::interpret(st);
  std::fclose(st.stream);
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  input = data;
  input_size = size;
  fz::clear_scratch();
  fz::catch_fatal(interpret_stream);
  return 0;
}
