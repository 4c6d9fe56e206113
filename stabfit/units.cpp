// units.cpp: opening the run's output files at start and closing them at the normal end.
#include "units.h"

#include <cerrno>
#include <cstring>

#include "support.h"

namespace stab {

namespace {
constexpr rec::Layout stop_line = rec::layout("(' Stop - Program terminated.')");
}

void open_units(State& st) {
  if (!rec::open_write(st.report_file, "FOR001.DAT"))
    sup::fatal("FOR001.DAT: cannot create the report file (%s)", std::strerror(errno));
  if (!rec::open_write(st.error_log, "ERROR.DAT"))
    sup::fatal("ERROR.DAT: cannot create the error log (%s)", std::strerror(errno));
}

void stop_program(State& st) {
  rec::write_list(st.terminal, stop_line);
  rec::close(st.report_file);
  rec::close(st.error_log);
  rec::finish_terminal();
  sup::end_run(0);
}

}  // namespace stab
