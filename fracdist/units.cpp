// units.cpp: the file units of fracdist. A unit's name is the next command-line argument
// not yet taken, in the order the units are first used, or else typed at a prompt.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "fracdist.h"
#include "support.h"

namespace fd {

namespace {

constexpr int path_cap = 511;

// Copies text without its surrounding blanks; false when nothing is left or it is too long.
bool trimmed_copy(const char* text, int len, char* path) {
  int a = 0, b = len;
  while (a < b && text[a] == ' ') ++a;
  while (b > a && text[b - 1] == ' ') --b;
  if (b - a > path_cap) sup::fatal("a file name is longer than %d characters", path_cap);
  std::memcpy(path, text + a, static_cast<std::size_t>(b - a));
  path[b - a] = 0;
  return b > a;
}

// The name of a unit: the next argument, or asked for while the answer is blank. The
// request continues the line of the last prompt, so it goes out as raw bytes rather than
// as a record (every record would start a new line).
void take_name(State& st, int number, char* path) {
  if (st.next_arg < st.arg_count) {
    const char* a = st.args[st.next_arg++];
    if (trimmed_copy(a, static_cast<int>(std::strlen(a)), path)) return;
  }
  char question[32];
  std::snprintf(question, sizeof question, "UNIT %d?", number);
  for (;;) {
    if (st.term.f)
      std::fprintf(st.term.f, "File name missing or blank - please enter file name\r\nUNIT %d? ",
                   number);
    char line[path_cap + 2];
    int len = 0;
    if (!rec::read_line(st.keyboard, line, path_cap + 1, len)) sup::input_ended(question);
    if (trimmed_copy(line, len, path)) return;
  }
}

// Two units on one file would destroy it: an output on the model file destroys the model, and
// two outputs overwrite each other. The same name, or another name of a file already open.
void refuse_shared_name(const State& st, const Unit& unit) {
  if (std::strcmp(unit.path, st.model_path) == 0 || sup::names_file(unit.path, st.model.f))
    sup::fatal("%s is the model file and cannot also be written as unit %d", unit.path,
               unit.number);
  for (const Unit* u : {&st.report, &st.plot, &st.percent, &st.concentration})
    if (u != &unit && u->opened &&
        (std::strcmp(unit.path, u->path) == 0 || sup::names_file(unit.path, u->out.f)))
      sup::fatal("%s is already written as unit %d and cannot also be unit %d", unit.path,
                 u->number, unit.number);
}

}  // namespace

void open_model(State& st) {
  take_name(st, 1, st.model_path);
  if (!rec::open_read(st.model, st.model_path))
    sup::fatal("cannot open the model file %s: %s", st.model_path, std::strerror(errno));
}

rec::Out& use_unit(State& st, Unit& unit) {
  if (!unit.opened) {
    take_name(st, unit.number, unit.path);
    refuse_shared_name(st, unit);
    if (!rec::open_replace(unit.out, unit.path))
      sup::fatal("cannot create %s (unit %d): %s", unit.path, unit.number, std::strerror(errno));
    unit.opened = true;
  }
  return unit.out;
}

void close_units(State& st) {
  rec::close(st.model);
  for (Unit* u : {&st.report, &st.plot, &st.percent, &st.concentration}) rec::close(u->out);
}

}  // namespace fd
