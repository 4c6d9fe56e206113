// xy_files.h: the three XY files written from a RESULTS table: XY.DAT (a-value and measured
// pH), XYCALC.DAT (a-value and calculated pH) and COMBINED.DAT (both, one line each).
#pragma once

#include "state.h"

namespace cc {

// Creates the three files anew and writes their first lines: the title without trailing
// blanks, then " (original)", " (calculated)" or " (combined)". Fatal when one cannot be made.
void open_outputs(State& st);

// Appends the row in hand (st.x, st.y1, st.y2).
void write_row(State& st);

// Closes the files that are open, each replacing the older one whole; a failed write is
// fatal, naming the file.
void close_outputs(State& st);

}  // namespace cc
