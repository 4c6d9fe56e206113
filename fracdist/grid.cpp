// grid.cpp: the pH grid. Each point starts from the free concentrations, totals and solids
// that the point before it left.
#include "fracdist.h"

namespace fd {

void compute_point(State& st) {
  st.output_flag = 0;
  solve_point(st);
  if (st.solid_count > 0) settle_solids(st);
}

void run_grid(State& st) {
  st.ph = st.ph_initial;
  for (;;) {
    // One sum decides both whether another point follows and whether this point closes
    // the plot file. A grid that cannot advance (a step that is not positive, or too small
    // to change the pH) computes its first point only.
    const double next = st.ph + st.ph_step;
    st.last_point = next > st.ph_final || !(next > st.ph);
    compute_point(st);
    // What is written comes from the solve that ended the point: the only one without
    // solids, the last one of the solid search otherwise.
    point_output(st);
    if (st.last_point) break;
    st.ph = next;
  }
}

}  // namespace fd
