// fine_tune_file.h: reading a fine-tune file: triples of a species number and the x and y
// corrections of its label in inches, up to a species number 0 or the end of the file.
#pragma once

#include "data_file.h"
#include "state.h"

namespace fd {

// Reads the triples, writing each on the terminal and setting the corrections of its species
// (a later triple for a species replaces an earlier one). False with the failure in err when
// the file ends within a triple, an item is not a number or a species number is not one of
// 1 to 100; the triples before it have been set.
bool read_fine_tune(State& st, DataFile& file, FileError& err);

// Sets the label correction of species j from x and y in inches, and writes the three.
void set_correction(State& st, int j, float x, float y);

}  // namespace fd
