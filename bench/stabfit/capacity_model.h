// capacity_model.h: a titration model at the capacity of the components (3 ligands, 3 metals
// and the proton; 40 species; as many points as the tables hold), shared by the benchmarks.
#pragma once

#include "state.h"

namespace bench {

// Builds the model once: its own curve, with small reading errors, is the measured pH.
void set_up_capacity_model();

// The model with converged solutions at every point, as a refinement finds it.
stab::State& capacity_state();

// The same model as a data file leaves it: guesses at the first point only.
stab::State& capacity_file_state();

}  // namespace bench
