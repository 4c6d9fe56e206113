// scratch.h: the scratch files that keep refined values: FOR003.DAT (log beta values) and
// FOR002.DAT (millimoles of the components, then the excess acid), one (F16.6) value a record.
#pragma once

#include "state.h"

namespace stab {

// Replaces both files with the present values.
void write_scratch_files(State& st);

// Read back into log_beta[1..species_count] and into total_mmol[1..component_count] and
// excess_acid_mmol. A missing, short or malformed file ends the program with a message.
void read_log_beta_file(State& st);
void read_mmol_file(State& st);

}  // namespace stab
