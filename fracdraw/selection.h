// selection.h: which curves are drawn (a count of marked species, or the components they
// contain) and the corrections of the label positions (from a fine-tune file or typed).
#pragma once

#include "state.h"

namespace fd {

// Lists the species lines and asks which curves to leave out (or to keep).
void select_species(State& st);

// Asks for the label corrections unless labels are off. A fine-tune file that cannot be
// read ends the program.
void correct_labels(State& st);

}  // namespace fd
