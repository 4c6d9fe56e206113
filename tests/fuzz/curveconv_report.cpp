// Fuzz target: curveconv's reader of FOR001.DAT (the scan for the RESULTS column heads, then
// the rows up to the empty record), on the bytes as the file, filling the program state.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "in_process.h"
#include "report_reader.h"
#include "state.h"

namespace {

cc::State st;

int read_report(std::FILE* stream) {
  st = cc::State{};
  st.report = stream;
  if (cc::scan_to_results(st) == cc::ReadStatus::ok) {
    int field = 0;
    while (cc::read_row(st, field) == cc::ReadStatus::ok && !(st.x == 0.0f && st.y1 == 0.0f)) {
      if (st.row_length > cc::row_columns) std::abort();
    }
  }
  if (st.title_length > cc::title_capacity) std::abort();
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fz::read_stream(data, size, read_report);
  return 0;
}
