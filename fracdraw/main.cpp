// main.cpp: the fracdraw driver: the dialog, the plot file and the page, in the order the
// printer receives them.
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

namespace {

fd::State st;

void check(bool ok, const fd::State& s, const fd::FileError& err) {
  if (!ok) sup::fatal("plot file %s: %s", s.plot_file_name, err.text);
}

bool answer_is_no(const char* question) {
  char answer[fd::text_cap + 1];
  fd::ask_text(question, answer, fd::text_cap);
  return answer[0] == 'N' || answer[0] == 'n';
}

}  // namespace

int main() {
  sup::set_program_name("fracdraw");
  const char* port = pcl::port_name();
  if (!pcl::open(st.printer, port))
    sup::fatal("cannot open the printer port %s: %s", port, std::strerror(errno));

  fd::ask_settings(st);
  fd::start_page(st);

  fd::DataFile plot;
  if (!fd::open_data(plot, st.plot_file_name))
    sup::fatal("cannot open the plot file %s: %s", st.plot_file_name, std::strerror(errno));
  fd::put_line("READING THE DISK FILE");
  fd::FileError err;
  check(fd::read_title(st, plot, err), st, err);
  fd::send_title(st);
  check(fd::read_grid_and_counts(st, plot, err), st, err);

  if (!answer_is_no("Make a BOX? (default=YES)")) fd::draw_box(st);

  check(fd::read_points(st, plot, err), st, err);
  check(fd::read_tables(st, plot, err), st, err);
  fd::close_data(plot);

  fd::select_species(st);
  fd::correct_labels(st);
  fd::draw_curves(st);
  if (st.labels_on != 'N') fd::write_labels(st);

  fd::end_line();
  if (!answer_is_no("Print TABLES? (default=YES)")) {
    fd::print_tables(st);
  } else {
    fd::end_page(st);
  }
  std::fflush(stdout);
  if (!pcl::close(st.printer))
    sup::fatal("printer port %s: the page could not be delivered: %s", port, std::strerror(errno));
  return 0;
}
