// Fuzz target: stabfit's data file reader (title, components, parameters, species, points)
// with the echo, then the derive of the per-point tables, on the bytes as FOR004.DAT. A file
// it accepts must leave the counts within the tables.
#include <cstdint>
#include <cstdio>

#include "in_process.h"
#include "reader.h"
#include "state.h"

namespace {

stab::State st;

int read_data_file(std::FILE* stream) {
  st = stab::State{};
  rec::In in;
  in.f = stream;
  const stab::LoadResult r = stab::load_data(st, in, true);
  if (r.failure != stab::LoadResult::Failure::none) return 1;
  fz::require(st.component_count >= 1 && st.component_count <= stab::max_components,
              "the component count is out of range");
  fz::require(st.species_count >= 0 && st.species_count <= stab::max_species,
              "the species count is out of range");
  fz::require(st.point_count >= 0 && st.point_count <= stab::max_points,
              "the point count is out of range");
  stab::derive(st, true);
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fz::read_stream(data, size, read_data_file);
  return 0;
}
