// support.cpp: fatal ends, the table of open files and the clock.
#include "support.h"

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace sup {

namespace {
const char* program_name = "program";
ExitHook exit_hook = nullptr;
std::FILE* open_files[max_open_files];  // the files of open_file; empty slots are null

bool fixed_epoch(long long& seconds) {
  const char* s = std::getenv("SOURCE_DATE_EPOCH");
  if (!s || !*s) return false;
  char* end = nullptr;
  seconds = std::strtoll(s, &end, 10);
  return end && *end == 0;
}
}  // namespace

void set_program_name(const char* name) { program_name = name; }

void set_exit_hook(ExitHook hook) { exit_hook = hook; }

std::FILE* open_file(const char* path, const char* mode) {
  for (std::FILE*& slot : open_files) {
    if (slot) continue;
    slot = std::fopen(path, mode);
    return slot;
  }
  errno = EMFILE;
  return nullptr;
}

int close_file(std::FILE* f) {
  for (std::FILE*& slot : open_files)
    if (slot == f) slot = nullptr;
  return std::fclose(f);
}

int open_file_count() {
  int n = 0;
  for (std::FILE* f : open_files) n += f != nullptr;
  return n;
}

void close_all_files() {
  for (std::FILE*& slot : open_files) {
    if (slot) std::fclose(slot);
    slot = nullptr;
  }
}

namespace {
[[noreturn]] void leave(int status) {
  close_all_files();
  std::fflush(stdout);
  if (exit_hook) exit_hook(status);
  std::exit(status);
}
}  // namespace

void end_run(int status) { leave(status); }

void set_work_limit(long long units) {
  detail::work_limited = units > 0;
  detail::work_left = units;
}

void detail::work_exhausted() {
  detail::work_limited = false;
  leave(work_limit_status);
}

void fatal(const char* fmt, ...) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s: ", program_name);
  va_list ap;
  va_start(ap, fmt);
  std::vfprintf(stderr, fmt, ap);
  va_end(ap);
  std::fputc('\n', stderr);
  leave(1);
}

void input_ended(const char* question) { fatal("input ended at the question \"%s\"", question); }

Stamp now() {
  long long epoch = 0;
  std::tm t{};
  int hundredths = 0;
  if (fixed_epoch(epoch)) {
    std::time_t tt = static_cast<std::time_t>(epoch);
    gmtime_r(&tt, &t);
  } else {
    auto n = std::chrono::system_clock::now();
    std::time_t tt = std::chrono::system_clock::to_time_t(n);
    localtime_r(&tt, &t);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(n.time_since_epoch()).count();
    hundredths = static_cast<int>((ms % 1000) / 10);
  }
  return Stamp{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
               t.tm_min,         t.tm_sec,     hundredths};
}

double elapsed_clock() {
  long long epoch = 0;
  if (fixed_epoch(epoch)) return 0.0;
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace sup
