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

// The REFINE session of the benchmarks: four constants (two metal complexes of the first
// ligand, one of the second metal, one of the third) displaced by 0.3 from the model's values,
// then refined in 3 cycles over 4 items with increment 0.1. The state it starts from is
// capacity_state() with the constants displaced and one silent pass run.
inline constexpr int refine_displaced[] = {13, 14, 21, 29};
inline constexpr const char* refine_answers = " 3 4 0 5\n13\n14\n21\n29\n0.1\n";
void set_up_refine_start(stab::State& start);

}  // namespace bench
