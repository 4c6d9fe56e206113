// Fuzz target: fracdist's model file reader (title, components and volume with the derived
// totals and start values, species, solubility products). The first byte chooses the number
// of solubility products (an answer of the dialog); the rest is the model file. A file it
// accepts must leave the counts within the tables.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fracdist.h"
#include "in_process.h"

namespace {

fd::State st;
const std::uint8_t* input;
std::size_t input_size;
int solid_count;

int read_model() {
  st = fd::State{};
  st.term = rec::terminal_out();
  st.solid_count = solid_count;
  std::strcpy(st.model_path, "MODEL.DAT");
  st.model.f = fz::memory_file(input, input_size);
  fd::read_title(st);
  fd::read_components_and_species(st);
  fd::read_solid_lines(st);
  std::fclose(st.model.f);
  st.model.f = nullptr;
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
  input = data + 1;
  input_size = size - 1;
  fz::catch_fatal(read_model);
  // A fatal end leaves the memory stream open: it is not a file of the program's table.
  if (st.model.f) std::fclose(st.model.f);
  st.model.f = nullptr;
  return 0;
}
