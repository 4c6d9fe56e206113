// report.h: the reports DATA, A-VALUES, SPECIES and RESULTS, to the terminal or FOR001.DAT, and
// the silent scan that marks the significant species.
#pragma once

#include "state.h"

namespace stab {

// Interactive: asks for a destination and reports until the user leaves. With
// species_scan_only = 1: asks and prints nothing, only sets species_significant over the
// working range.
void write_reports(State& st);

}  // namespace stab
