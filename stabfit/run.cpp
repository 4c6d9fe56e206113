// run.cpp: the STABFIT driver: start-up (files, banner, data file, options, first computation)
// and the main menu.
#include "run.h"

#include "engine/compute_pass.h"
#include "engine/refine.h"
#include "options.h"
#include "prompt.h"
#include "reader.h"
#include "report.h"
#include "state.h"
#include "support.h"
#include "units.h"

namespace stab {
namespace {

// clang-format off
constexpr rec::Layout banner = early_build
    ? rec::layout("(21X,'PROGRAM \"STABFIT\"',/,21X,'KOLVENIX',/,21X,'VERSION 10/10/91',A4,/,"
                  "21X,'REAL*8 VARIABLES',/,/)")
    : rec::layout("(21X,'PROGRAM \"STABFIT\"',/,21X,'KOLVENIX',/,21X,'VERSION 10/10/91',A4,/,"
                  "21X,'REAL*8 VARIABLES      DIMENTIONED 221 x 7 ',/,/)");
constexpr rec::Layout usage_head = rec::layout("(/,/,' FILE USAGE:')");
constexpr rec::Layout usage = rec::layout(
    "(' FOR001.DAT - OUTPUT ',/,' FOR002.DAT - SCRATCH (components) ',/,"
    "' FOR003.DAT - SCRATCH (log beta values) ',/,' FOR004.DAT - INPUT (original data)',/,"
    "' ERROR .DAT - (logging OPTION 31)',/)");
constexpr rec::Layout main_menu = rec::layout(
    R"((/,1X,A4,'27=TOP   36=OUTPUT   45=REFINE   54=OPTIONS','   63=COMPUTE   72=STOP ? ',\))");
// The main menu's codes are two characters, compared by is().
constexpr rec::Layout code_answer = rec::layout("(A2)");
// clang-format on

bool is(const char* code, const char* text) { return code[0] == text[0] && code[1] == text[1]; }

// Resets the range to every point with step 1, the range the reports and the scan walk.
void reset_working_range(State& st) {
  st.first_point = 1;
  st.last_point = st.point_count;
  st.point_step = 1;
}

// Reads the data file, resets the working range, offers the options, computes the curve.
void load_and_compute(State& st) {
  // Mode 0 requests the full read with its echo question; a failed read ends the program.
  int full_read = 0;
  read_data_file(st, full_read);
  // The range is reset after the read because the point count may have changed.
  reset_working_range(st);
  options_menu(st);
  int mode = 1;
  compute_pass(st, mode);
}

}  // namespace

void run(State& st) {
  open_units(st);
  st.automatic_mode = 0;
  st.bell = initial_bell;
  st.speed_multiplier = 1.0;
  // The bell word fills the banner's A4 field.
  rec::write_list(st.terminal, banner, {rec::alert16(st.bell)});
  rec::write_list(st.terminal, usage_head);
  rec::write_list(st.terminal, usage);
  // Cleared before the first load, so free concentrations not set by the read start at 0 and count
  // as unsolved in the species computation.
  for (auto& row : st.free_conc)
    for (double& v : row) v = 0;
  load_and_compute(st);

  for (;;) {
    char code[2] = {' ', ' '};
    ask(st, main_menu, {rec::alert16(st.bell)}, code_answer, {rec::Target(code, 2)},
        "27=TOP   36=OUTPUT   45=REFINE   54=OPTIONS   63=COMPUTE   72=STOP ?");
    // TOP reloads the data, resets the range, offers the options and computes again.
    if (is(code, "27")) {
      load_and_compute(st);
    } else if (is(code, "36")) {
      write_reports(st);
    } else if (is(code, "45")) {
      refine_log_beta(st);
    } else if (is(code, "63")) {
      int mode = -1;
      compute_pass(st, mode);
    } else if (is(code, "72")) {
      stop_program(st);
    } else {
      // Any other answer, including 54, opens the options menu.
      options_menu(st);
    }
  }
}

}  // namespace stab
