// Fuzz target: fracdraw's plot file reader (title, grid and counts, point blocks, species
// table, component lines, solid count) on the bytes as the file, filling the program state.
// A file it accepts must leave the state within what the page code relies on.
#include <cstdint>
#include <cstdio>

#include "console.h"
#include "data_file.h"
#include "in_process.h"
#include "plot_file.h"
#include "state.h"

namespace {

fd::State st;

int read_plot_file(std::FILE* stream) {
  st = fd::State{};
  fd::console_use(stdout);
  fd::DataFile file;
  file.f = stream;
  fd::FileError err;
  bool ok = fd::read_title(st, file, err) && fd::read_grid_and_counts(st, file, err) &&
            fd::read_points(st, file, err) && fd::read_tables(st, file, err);
  if (!ok) return 1;
  fz::require(st.title_len >= 0 && st.title_len <= fd::text_cap, "the title overruns");
  fz::require(
      st.listed_count >= 0 && st.listed_count <= st.table_count && st.table_count <= fd::max_lines,
      "the curve and species counts are out of range");
  fz::require(st.component_count >= 0 && st.component_count <= fd::max_components,
              "the component count is out of range");
  fz::require(st.last_point >= -1 && st.last_point <= fd::max_drawn_point,
              "the last point is out of range");
  fz::require(st.ph_range >= 1.0f && st.ph_range <= fd::graph_width * 300.0f,
              "the pH range is out of range");
  fz::require(st.dots_per_step >= 1.0f && st.dots_per_step <= 2.0f * fd::graph_width * 300.0f,
              "the dots per step are out of range");
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fz::read_stream(data, size, read_plot_file);
  return 0;
}
