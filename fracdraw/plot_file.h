// plot_file.h: reading the plot file that fracdist writes (title, grid, counts, point
// blocks up to the end mark, species table, component lines, solid count), in the order
// the dialog needs it. Each step returns false with the failure in err.
#pragma once

#include "data_file.h"
#include "state.h"

namespace fd {

// The first line, whole, into the title; written on the terminal.
bool read_title(State& st, DataFile& file, FileError& err);

// The grid and counts lines, each written on the terminal; then the pH range and the dots
// per step, which must give at least one unit and one dot.
bool read_grid_and_counts(State& st, DataFile& file, FileError& err);

// The point blocks up to the end mark (each point number written on the terminal), then the
// species table, the component lines and the solid count.
bool read_points(State& st, DataFile& file, FileError& err);
bool read_tables(State& st, DataFile& file, FileError& err);

}  // namespace fd
