// fracdist.h: the operations of fracdist, by the file that owns them.
#pragma once

#include <array>
#include <cstddef>
#include <utility>

#include "state.h"

namespace fd {

// run.cpp: a whole run, from the dialog to the plot file (status 0) or a fatal end; the file
// names are taken from args[0..arg_count) first.
int run(State& st, char** args, int arg_count);

// units.cpp: file names from the command line or the keyboard; files opened on first use.
void open_model(State& st);
rec::Out& use_unit(State& st, Unit& unit);
void close_units(State& st);

// dialog.cpp: the startup line, banner, questions, echo and omit list.
void run_dialog(State& st);
// Writes the same records to the terminal and, when there is one, to the report file.
void write_both(State& st, const rec::Layout& L, std::span<const rec::Item> items);

// model_file.cpp: the model file, read without recovery (a fault is fatal).
void read_title(State& st);
void read_components_and_species(State& st);
void read_solid_lines(State& st);

// point_solver.cpp: free concentrations and species at the current pH.
void solve_point(State& st);

// solids.cpp: moves material between solution and solids until each present solid is
// just saturated; ends with the solve whose results the point output writes.
void settle_solids(State& st);

// grid.cpp: every point of the pH grid. compute_point solves the current pH (with the solid
// search when there are solids) and writes nothing; run_grid writes each point after it.
void compute_point(State& st);
void run_grid(State& st);

// point_output.cpp: the per-point lines and files, and the plot file.
void write_plot_header(State& st);
void point_output(State& st);

}  // namespace fd
