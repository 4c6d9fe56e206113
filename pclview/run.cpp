// run.cpp: pclview [STREAM] [OUTPUT_PREFIX]: draws each page of a printer stream as
// OUTPUT_PREFIX-1.svg, -2.svg, ... The stream defaults to FRACDRAW.PCL and the prefix to the
// stream's name without its extension, so the pages land beside the stream.
#include "run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "interpreter.h"
#include "state.h"
#include "support.h"

namespace pv {

namespace {

constexpr const char* usage =
    "usage: pclview [STREAM] [OUTPUT_PREFIX]\n"
    "Draws each page of a PCL printer stream (default FRACDRAW.PCL) as an SVG file,\n"
    "OUTPUT_PREFIX-1.svg, -2.svg, ... (default prefix: the stream's name without extension),\n"
    "and prints the name of each file written.\n";

void default_prefix(State& st) {
  const char* name = st.stream_name;
  const char* base = std::strrchr(name, '/');
  base = base ? base + 1 : name;
  const char* dot = std::strrchr(base, '.');
  std::size_t n = dot && dot != base ? static_cast<std::size_t>(dot - name) : std::strlen(name);
  if (n >= sizeof st.prefix) sup::fatal("the stream name %s is too long", name);
  std::memcpy(st.prefix, name, n);
  st.prefix[n] = 0;
}

}  // namespace

int run(State& st, int argc, const char* const* argv) {
  sup::set_program_name("pclview");
  if (argc > 1 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
    std::fputs(usage, stdout);
    return 0;
  }
  if (argc > 3) {
    std::fputs(usage, stderr);
    return 1;
  }
  st.stream_name = argc > 1 ? argv[1] : "FRACDRAW.PCL";
  if (argc > 2) {
    if (std::strlen(argv[2]) + 1 > sizeof st.prefix) sup::fatal("the output prefix is too long");
    std::strcpy(st.prefix, argv[2]);
  } else {
    default_prefix(st);
  }
  st.stream = sup::open_file(st.stream_name, "rb");
  if (!st.stream) sup::fatal("cannot open %s: %s", st.stream_name, std::strerror(errno));
  interpret(st);
  sup::close_file(st.stream);
  st.stream = nullptr;
  return 0;
}

}  // namespace pv
