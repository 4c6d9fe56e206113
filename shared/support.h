// support.h: what every program needs besides records: the end of a run after a fatal error
// or the end of input, the files that such an end closes, and the clock (fixed by
// SOURCE_DATE_EPOCH for reproducible runs).
#pragma once

#include <cstdio>

namespace sup {

// Writes "<program>: <message>" on standard error, closes every file as close_all_files does
// and ends the run with status 1 (see set_exit_hook). Nothing more is written to standard
// output.
[[noreturn]] void fatal(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The normal end of a run: closes every file as close_all_files does and checks standard
// output; a write that failed there makes the status 1. Ends through the exit hook when one
// is set.
[[noreturn]] void end_run(int status);

// Standard input ended while the program waited for the answer to `question`.
[[noreturn]] void input_ended(const char* question);

// Set once by main: the name used in messages on standard error.
void set_program_name(const char* name);

// How a fatal end leaves the run once its files are closed: by default std::exit(status).
// A host that runs a program inside its own process (a fuzz target) sets a hook that does not
// return (a longjmp back to the host); nullptr restores the default.
using ExitHook = void (*)(int status);
void set_exit_hook(ExitHook hook);

// Files of a program: opened and closed through these so that every write is checked, in
// one place, and a fatal end can flush and close every one of them, whichever way it leaves
// the run. A write that fails (a full disk, a device that refuses) ends the run: the message
// "<program>: <file>: cannot write (<reason>)", every other file closed, status 1.
constexpr int max_open_files = 32;
// std::fopen, in place (errno as it leaves it); it also fails, with EMFILE, when
// max_open_files are open already.
std::FILE* open_file(const char* path, const char* mode);
// A file that replaces `path` whole: the new contents go to a temporary file beside it, which
// close_file renames over `path` once it is complete and flushed (and, with `sync`, on the
// disk), so that an interrupted run or a full disk leaves the old file or the new one, never
// a part of one. A name that does not exist yet is created empty at once, as opening it in
// place would. A name that is not a regular file (a device, a FIFO) or is a symbolic link is
// written in place. nullptr with errno when it cannot be opened.
std::FILE* open_replacement(const char* path, bool sync = false);
// Closes a file of open_file or open_replacement (any other file is closed too, just not
// counted). A file written is flushed and checked first; a replacement then takes its name.
// A failure ends the run as write_failed does.
void close_file(std::FILE* f);
// A write to `f` failed, errno saying why: the message, then a fatal end in which no
// replacement takes its name (the old files stay). `f` may be stdout.
[[noreturn]] void write_failed(std::FILE* f);
// Flushes standard output and the files written in place, so that they hold everything
// written up to now (a program asks this before each question). A file that fails ends the
// run as write_failed does; standard output is reported failed at the normal end.
void flush_files();
// Whether `path` names the file `f` reads or writes in place, or the file replacement `f`
// takes the place of: another name (./X, a link) for a file already open.
bool names_file(const char* path, std::FILE* f);
int open_file_count();
// Closes every file as a fatal end does: files written are flushed and replacements take
// their names, unless a write fails, which is reported on standard error; then no further
// replacement takes its name. false when a write failed.
bool close_all_files();

// The work of a run. A host that runs a program on made-up input (a fuzz target) bounds it by
// the size of that input, so that every run ends however large the numbers typed. Programs
// charge their long computations here (a unit is about one term of one balance or one step of
// an elimination: an iteration of a point's solution costs species times component pairs,
// plus a fourth power of the order for Cramer's rule); past the limit the run ends as a fatal
// end does, with status work_limit_status. A normal run has no limit.
constexpr int work_limit_status = 3;
void set_work_limit(long long units);  // 0: no limit
namespace detail {
inline bool work_limited = false;
inline long long work_left = 0;
[[noreturn]] void work_exhausted();
}  // namespace detail
inline void charge_work(long long units = 1) {
  if (detail::work_limited && (detail::work_left -= units) < 0) detail::work_exhausted();
}

struct Stamp {
  int year, month, day, hour, minute, second, hundredths;
};

// The date and time to print: the instant of SOURCE_DATE_EPOCH in UTC when it is set,
// otherwise the local time.
Stamp now();

// Seconds for measuring elapsed time: constant when SOURCE_DATE_EPOCH is set.
double elapsed_clock();

}  // namespace sup
