// report.h: what acidfit writes about a computation: header, iteration lines, the messages
// of the termination tests and the report with the table of points.
#pragma once

#include "state.h"

namespace acid {

void write_header(State& st);          // to the report destination
void write_iteration_line(State& st);  // to the report destination
void write_end_of_refinement(State& st);
void write_convergence(State& st);
void write_iteration_limit(State& st);  // always to the terminal
// The report after the results; its closing SIGMA line goes to the terminal.
void write_report(State& st);

}  // namespace acid
