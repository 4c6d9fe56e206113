// reader.h: the titration data file FOR004.DAT (title, components, parameters, species, points)
// and the derivation of the per-point tables from it.
#pragma once

#include "records.h"
#include "state.h"

namespace stab {

// mode 0: full read of FOR004.DAT with the echo question, then derive; a failure ends the
// program with a message naming the file. mode 1: derive only, on the data in memory.
void read_data_file(State& st, int& mode);

// Rebuilds total_conc, a_value and the proton's starting guess for every point. A full read
// also turns logarithmic guesses of the other components into concentrations.
void derive(State& st, bool full_read);

struct LoadResult {
  enum class Failure {
    none,
    unreadable,    // a field that is not a number
    ended,         // the file ends before the point lines
    no_component,  // the first component line has no positive millimoles
    too_many_components,
    too_many_species,
    too_many_points,
  };
  Failure failure = Failure::none;
  long line = 0;             // the line where it happened (or the last line read)
  const char* section = "";  // "title", "component", "parameter", "species", "point"
};

// Reads the sections of an open data file into the state, echoing them to the terminal when
// `echo` is set. Stops at the first failure and reports it; never stores beyond a table.
LoadResult load_data(State& st, rec::In& in, bool echo);

}  // namespace stab
