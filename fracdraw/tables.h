// tables.h: the tables under the graph (components with their totals; species with log
// beta, largest percentage and its pH), which end the page and the run.
#pragma once

#include "state.h"

namespace fd {

void print_tables(State& st);

}  // namespace fd
