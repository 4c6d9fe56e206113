// run.cpp: a whole fracdist run: one dialog, the grid, and the plot file for fracdraw.
#include "fracdist.h"

namespace fd {

int run(State& st, char** args, int arg_count) {
  st.term = rec::terminal_out();
  st.keyboard = rec::keyboard_in();
  st.args = args;
  st.arg_count = arg_count;
  run_dialog(st);
  run_grid(st);
  static constexpr rec::Layout done = rec::layout("(1X,' For printer plot run FRACDRAW')");
  rec::write_list(st.term, done);
  close_units(st);
  rec::finish_terminal();
  return 0;
}

}  // namespace fd
