// data_file.h: reading the titration data file FOR004.DAT.
#pragma once

#include "state.h"

namespace acid {

// Reads the title and the volume-pH points, echoing them on the terminal, and adds the pH
// correction. Fatal (naming the file) when the file is missing, a line is unreadable, there
// are more than max_points points, or no points are held afterwards.
void read_titration_data(State& st);

}  // namespace acid
