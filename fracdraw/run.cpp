// run.cpp: the fracdraw driver: the dialog, the plot file and the page, in the order the
// printer receives them.
#include "run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "console.h"
#include "data_file.h"
#include "dialog.h"
#include "labels.h"
#include "page.h"
#include "plot_file.h"
#include "selection.h"
#include "state.h"
#include "support.h"
#include "tables.h"

namespace fd {

namespace {

// A failed read step ends the run through sup::fatal, naming the plot file and the text the step
// left in err.
void check(bool ok, const State& s, const FileError& err) {
  if (!ok) sup::fatal("plot file %s: %s", s.plot_file_name, err.text);
}

// Only a reply starting with N or n counts as no; an empty reply or any other text takes the YES
// default.
bool answer_is_no(const char* question) {
  char answer[text_cap + 1];
  ask_text(question, answer, text_cap);
  return answer[0] == 'N' || answer[0] == 'n';
}

}  // namespace

int run(State& st) {
  sup::set_program_name("fracdraw");
  const char* port = pcl::port_name();
  if (!pcl::open(st.printer, port))
    sup::fatal("cannot open the printer port %s: %s", port, std::strerror(errno));

  ask_settings(st);
  start_page(st);

  DataFile plot;
  if (!open_data(plot, st.plot_file_name))
    sup::fatal("cannot open the plot file %s: %s", st.plot_file_name, std::strerror(errno));
  put_line("READING THE DISK FILE");
  FileError err;
  check(read_title(st, plot, err), st, err);
  send_title(st);
  check(read_grid_and_counts(st, plot, err), st, err);

  // The box question comes between the grid and the point blocks, so it is asked before the points
  // are read.
  if (!answer_is_no("Make a BOX? (default=YES)")) draw_box(st);

  check(read_points(st, plot, err), st, err);
  check(read_tables(st, plot, err), st, err);
  close_data(plot);

  select_species(st);
  correct_labels(st);
  draw_curves(st);
  if (st.labels_on != 'N') write_labels(st);

  end_line();
  // print_tables ends with its own form feed, so end_page is called only when the tables are
  // skipped.
  if (!answer_is_no("Print TABLES? (default=YES)")) {
    print_tables(st);
  } else {
    end_page(st);
  }
  std::fflush(stdout);
  pcl::close(st.printer);
  return 0;
}

}  // namespace fd
