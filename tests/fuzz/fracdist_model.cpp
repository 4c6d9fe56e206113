// Fuzz target: fracdist's model file reader (title, components and volume with the derived
// totals and start values, species, solubility products). The first byte chooses the number
// of solubility products (an answer of the dialog); the rest is the model file. A file it
// accepts must leave the counts within the tables.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "fracdist.h"
#include "in_process.h"

namespace {

fd::State st;
int solid_count;

int read_model(std::FILE* stream) {
  st = fd::State{};
  st.term = rec::terminal_out();
  st.solid_count = solid_count;
  std::strcpy(st.model_path, "MODEL.DAT");
  st.model.f = stream;
  fd::read_title(st);
  fd::read_components_and_species(st);
  fd::read_solid_lines(st);
  fz::require(st.component_count >= 2 && st.component_count <= fd::max_components,
              "the component count is out of range");
  fz::require(st.species_count >= 0 && st.species_count + st.solid_count <= fd::max_entries,
              "the species count is out of range");
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  solid_count = data[0] % (fd::max_entries + 2);
  fz::read_stream(data + 1, size - 1, read_model);
  return 0;
}
