// Fuzz target: stabfit's scratch file readers. The first byte chooses the number of species
// (values of FOR003.DAT), the second the number of components (FOR002.DAT holds their
// millimoles, then the excess acid); the rest is FOR003.DAT, then (after the part separator)
// FOR002.DAT. A file that is missing, short or malformed ends the run with a message.
#include <cstdint>
#include <cstdlib>

#include "in_process.h"
#include "scratch.h"
#include "state.h"

namespace {

stab::State st;
int species_count;
int component_count;

int read_scratch_files() {
  st = stab::State{};
  st.species_count = species_count;
  st.component_count = component_count;
  stab::read_log_beta_file(st);
  stab::read_mmol_file(st);
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  species_count = data[0] % (stab::max_species + 1);
  component_count = 1 + data[1] % stab::max_components;
  fz::run_program(data + 2, size - 2, {"FOR003.DAT", "FOR002.DAT"}, read_scratch_files, false);
  return 0;
}
