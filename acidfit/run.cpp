// run.cpp: acidfit's run loop. Each stage returns the next: the dialog leads to a pass,
// a pass to its report and the output choice, the output choice to the header again or to
// the options menu, and the menu back into the computation, the millimole search, top of
// program or the stop.
#include "run.h"

#include "compute.h"
#include "dialog.h"
#include "menu.h"
#include "mmol_search.h"
#include "report.h"
#include "state.h"

namespace acid {

int run(State& st) {
  program_start(st);
  Stage stage = Stage::top;
  for (;;) {
    switch (stage) {
      case Stage::top:
        top_of_program(st);
        stage = Stage::pass;
        break;
      case Stage::pass:
      case Stage::header:
      case Stage::iterate:
        if (stage == Stage::pass) start_pass(st);
        if (stage != Stage::iterate) header_step(st);
        run_iterations(st);
        if (st.command_code == 15) {
          stage = Stage::search_next;
        } else {
          write_report(st);
          stage = Stage::output_choice;
        }
        break;
      case Stage::output_choice: stage = output_choice(st); break;
      case Stage::menu: stage = options_menu(st); break;
      case Stage::search_start: stage = start_mmol_search(st); break;
      case Stage::search_next: stage = next_mmol_step(st); break;
      case Stage::stop:
        rec::close(st.report_file);
        rec::finish_terminal();
        return 0;
    }
  }
}

}  // namespace acid
