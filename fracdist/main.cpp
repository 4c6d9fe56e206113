// main.cpp: fracdist, the species distribution over a pH grid: one dialog, the grid, and
// the plot file for fracdraw.
#include "fracdist.h"
#include "support.h"

int main(int argc, char** argv) {
  sup::set_program_name("fracdist");
  static fd::State st;
  st.term = rec::terminal_out();
  st.keyboard = rec::keyboard_in();
  st.args = argv + 1;
  st.arg_count = argc - 1;
  fd::run_dialog(st);
  fd::run_grid(st);
  static constexpr rec::Layout done = rec::layout("(1X,' For printer plot run FRACDRAW')");
  rec::write_list(st.term, done);
  fd::close_units(st);
  rec::finish_terminal();
  return 0;
}
