// interpreter.h: reading a printer stream as a PCL printer does and drawing what it prints.
#pragma once

#include "state.h"

namespace pv {

// Reads st.stream to its end and draws every page; the last page is ended too. Commands
// other than the ones fracdraw sends are skipped by the PCL syntax rules with a warning on
// standard error (counted in st.warnings).
void interpret(State& st);

}  // namespace pv
