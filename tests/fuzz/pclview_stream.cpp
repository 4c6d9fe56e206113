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

int interpret_stream(std::FILE* stream) {
  st = pv::State{};
  st.stream_name = "stream";
  std::snprintf(st.prefix, sizeof st.prefix, "%s/page", fz::scratch_dir());
  st.stream = stream;
  pv::interpret(st);
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fz::clear_scratch();
  fz::read_stream(data, size, interpret_stream);
  return 0;
}
