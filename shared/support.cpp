// support.cpp: fatal ends, the table of open files (written in place or replaced whole, every
// write checked) and the clock.
#include "support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace sup {

namespace {
const char* program_name = "program";
ExitHook exit_hook = nullptr;

bool fixed_epoch(long long& seconds) {
  const char* s = std::getenv("SOURCE_DATE_EPOCH");
  if (!s || !*s) return false;
  char* end = nullptr;
  seconds = std::strtoll(s, &end, 10);
  return end && *end == 0;
}

// ---- the table of open files ----

constexpr std::size_t name_cap = 4096;  // a path, with its terminating zero

struct Slot {
  std::FILE* f = nullptr;
  bool writes = false;       // opened for writing: flushed and checked when closed
  bool replaces = false;     // f writes `temp`, which takes the name `name` when complete
  bool sync = false;         // a replacement forced to the disk before it takes the name
  bool placeholder = false;  // `name` did not exist: made empty to hold it, removed on failure
  dev_t dev = 0;             // the file a replacement takes the place of
  ino_t ino = 0;
  char name[name_cap] = {};  // as the program named it, for messages
  char temp[name_cap] = {};
};
Slot slots[max_open_files];
// Why standard output first failed, when a flush before a question found it: the end of the
// run reports it (a failed write of stdio leaves no reason behind).
int terminal_error = 0;
// A replacement whose temporary file exists: a signal that ends the run removes it.
volatile std::sig_atomic_t armed[max_open_files];

Slot* find_slot(const std::FILE* f) {
  for (Slot& s : slots)
    if (f && s.f == f) return &s;
  return nullptr;
}

Slot* free_slot() {
  for (Slot& s : slots)
    if (!s.f) return &s;
  return nullptr;
}

std::size_t index_of(const Slot& s) { return static_cast<std::size_t>(&s - slots); }

void release(Slot& s) {
  armed[index_of(s)] = 0;
  s.f = nullptr;
  s.writes = s.replaces = s.sync = s.placeholder = false;
}

void copy_name(char* to, const char* from) { std::snprintf(to, name_cap, "%s", from); }

// A signal that ends the run (Ctrl-C, a hang-up, a closed pipe) leaves no temporary file and
// no placeholder behind; then the signal does what it would have done.
extern "C" void remove_replacements(int sig) {
  for (std::size_t k = 0; k < max_open_files; ++k) {
    if (!armed[k]) continue;
    ::unlink(slots[k].temp);
    if (slots[k].placeholder) ::unlink(slots[k].name);
  }
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

// Once, before the first file is written. Only signals left at their default are taken: a
// host that handles one itself keeps it.
void guard_signals() {
  static bool guarded = false;
  if (guarded) return;
  guarded = true;
  struct sigaction old {};
  // Past a file size limit a write then fails with EFBIG, reported as any failed write,
  // instead of the signal ending the run silently.
  if (::sigaction(SIGXFSZ, nullptr, &old) == 0 && old.sa_handler == SIG_DFL)
    std::signal(SIGXFSZ, SIG_IGN);
  for (int sig : {SIGHUP, SIGINT, SIGTERM, SIGPIPE}) {
    if (::sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL ||
        (old.sa_flags & SA_SIGINFO))
      continue;
    struct sigaction sa {};
    sa.sa_handler = remove_replacements;
    sigemptyset(&sa.sa_mask);
    ::sigaction(sig, &sa, nullptr);
  }
}

const char* reason(int error) { return error ? std::strerror(error) : "a write failed earlier"; }

void report_failure(const char* name, int error) {
  std::fprintf(stderr, "%s: %s: cannot write (%s)\n", program_name, name, reason(error));
}

// Whether everything written to f reached the file; errno says why not.
bool flushed(std::FILE* f) {
  errno = 0;
  return std::fflush(f) == 0 && !std::ferror(f);
}

// The temporary file of a replacement that must not take its name goes, and so does a
// placeholder while it is still the one made (the name is then as it was before the run).
void remove_temp(const Slot& s) {
  ::unlink(s.temp);
  struct stat now;
  if (s.placeholder && ::lstat(s.name, &now) == 0 && now.st_dev == s.dev && now.st_ino == s.ino)
    ::unlink(s.name);
}

void discard(Slot& s) {
  armed[index_of(s)] = 0;
  std::fclose(s.f);
  remove_temp(s);
  release(s);
}

// Forces the entry of a renamed file to the disk; where the folder cannot be synced, the
// file's own sync has done what it can.
void sync_folder(const char* name) {
  char folder[name_cap];
  copy_name(folder, name);
  char* slash = std::strrchr(folder, '/');
  if (!slash)
    std::strcpy(folder, ".");
  else if (slash == folder)
    slash[1] = 0;
  else
    *slash = 0;
  int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Closes the file of a slot: a file written is flushed and checked, a replacement synced
// where asked and renamed over its name. false, with errno, when the file did not reach the
// disk whole; a replacement then leaves the old file as it was.
bool finish(Slot& s) {
  bool ok = !s.writes || flushed(s.f);
  if (ok && s.replaces && s.sync && ::fsync(fileno(s.f)) != 0) ok = false;
  int error = errno;
  if (std::fclose(s.f) != 0 && ok && s.writes) {
    ok = false;
    error = errno;
  }
  if (s.replaces) {
    armed[index_of(s)] = 0;  // before the rename: a signal must never remove the new file
    if (ok && std::rename(s.temp, s.name) != 0) {
      ok = false;
      error = errno;
    }
    if (!ok)
      remove_temp(s);
    else if (s.sync)
      sync_folder(s.name);
  }
  release(s);
  errno = error;
  return ok;
}

// Closes every file at the end of a run. A run that lost a write (`failed`, or a failure
// found now) completes no replacement: the results it had not finished must not take the
// place of earlier ones. Each failure found is reported.
bool close_all(bool failed) {
  for (Slot& s : slots) {
    if (!s.f || !s.writes || flushed(s.f)) continue;
    report_failure(s.name, errno);
    failed = true;
    if (s.replaces) {
      discard(s);
    } else {
      std::fclose(s.f);
      release(s);
    }
  }
  for (Slot& s : slots) {
    if (!s.f) continue;
    if (failed && s.replaces) {
      discard(s);
      continue;
    }
    char name[name_cap];
    copy_name(name, s.name);
    if (!finish(s)) {
      report_failure(name, errno);
      failed = true;
    }
  }
  return !failed;
}

[[noreturn]] void exit_with(int status) {
  if (exit_hook) exit_hook(status);
  std::exit(status);
}

[[noreturn]] void leave(int status) {
  if (!close_all(false)) status = 1;
  std::fflush(stdout);
  exit_with(status);
}
}  // namespace

void set_program_name(const char* name) { program_name = name; }

void set_exit_hook(ExitHook hook) { exit_hook = hook; }

std::FILE* open_file(const char* path, const char* mode) {
  Slot* s = free_slot();
  if (!s) {
    errno = EMFILE;
    return nullptr;
  }
  const bool writes = std::strpbrk(mode, "wa+") != nullptr;
  if (writes) guard_signals();
  std::FILE* f = std::fopen(path, mode);
  if (!f) return nullptr;
  s->f = f;
  s->writes = writes;
  copy_name(s->name, path);
  return f;
}

std::FILE* open_replacement(const char* path, bool sync) {
  Slot* s = free_slot();
  if (!s) {
    errno = EMFILE;
    return nullptr;
  }
  struct stat old;
  const bool exists = ::lstat(path, &old) == 0;
  if (exists ? !S_ISREG(old.st_mode) : errno != ENOENT) return open_file(path, "wb");
  const std::size_t length = std::strlen(path);
  if (length >= name_cap) {
    errno = ENAMETOOLONG;
    return nullptr;
  }
  guard_signals();
  // The old file must be one this run may write, as opening it in place would require; a new
  // name is taken at once (a placeholder), as opening it in place would do.
  const bool placeholder = !exists;
  int fd = exists ? ::open(path, O_WRONLY | O_NOCTTY | O_CLOEXEC)
                  : ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  if (placeholder && ::fstat(fd, &old) != 0) {
    const int error = errno;
    ::close(fd);
    ::unlink(path);
    errno = error;
    return nullptr;
  }
  ::close(fd);

  // The temporary file: ".<name>.XXXXXX" in the same folder, so that the rename stays on one
  // file system (the name is cut to stay within a file name's length).
  const char* base = std::strrchr(path, '/');
  base = base ? base + 1 : path;
  const int folder_length = static_cast<int>(base - path);
  const int base_length = static_cast<int>(std::min<std::size_t>(std::strlen(base), 200));
  char temp[name_cap];
  const int n =
      std::snprintf(temp, sizeof temp, "%.*s.%.*s.XXXXXX", folder_length, path, base_length, base);
  if (n < 0 || static_cast<std::size_t>(n) >= sizeof temp) {
    fd = -1;
    errno = ENAMETOOLONG;
  } else {
    fd = ::mkostemp(temp, O_CLOEXEC);
  }
  if (fd < 0) {
    const int error = errno;
    if (placeholder) ::unlink(path);
    // A folder this run may not add to, holding a file that it may write: that file is
    // written in place, as it always was.
    if (exists && (error == EACCES || error == EPERM)) return open_file(path, "wb");
    errno = error;
    return nullptr;
  }
  // The new file gets the owner and permissions of the old one (a placeholder has those of a
  // new file); set-id bits only where the owner could be kept.
  const bool owner_kept = ::fchown(fd, old.st_uid, old.st_gid) == 0;
  ::fchmod(fd, old.st_mode & (owner_kept ? 07777 : 0777));
  std::FILE* f = ::fdopen(fd, "wb");
  if (!f) {
    const int error = errno;
    ::close(fd);
    ::unlink(temp);
    if (placeholder) ::unlink(path);
    errno = error;
    return nullptr;
  }
  s->f = f;
  s->writes = true;
  s->replaces = true;
  s->sync = sync;
  s->placeholder = placeholder;
  s->dev = old.st_dev;
  s->ino = old.st_ino;
  copy_name(s->name, path);
  copy_name(s->temp, temp);
  armed[index_of(*s)] = 1;
  return f;
}

void close_file(std::FILE* f) {
  Slot* s = find_slot(f);
  if (!s) {
    std::fclose(f);
    return;
  }
  char name[name_cap];
  copy_name(name, s->name);
  if (finish(*s)) return;
  const int error = errno;
  std::fflush(stdout);
  report_failure(name, error);
  close_all(true);
  exit_with(1);
}

void write_failed(std::FILE* f) {
  const int error = errno;
  std::fflush(stdout);
  Slot* s = find_slot(f);
  report_failure(f == stdout ? "standard output" : s ? s->name : "a file", error);
  if (s) {
    if (s->replaces) {
      discard(*s);
    } else {
      std::fclose(s->f);
      release(*s);
    }
  }
  close_all(true);
  exit_with(1);
}

void flush_files() {
  errno = 0;
  if ((std::fflush(stdout) != 0 || std::ferror(stdout)) && terminal_error == 0)
    terminal_error = errno;
  for (Slot& s : slots)
    if (s.f && s.writes && !s.replaces && !flushed(s.f)) write_failed(s.f);
}

bool names_file(const char* path, std::FILE* f) {
  struct stat named, open;
  if (!f || ::stat(path, &named) != 0) return false;
  if (const Slot* s = find_slot(f); s && s->replaces)
    return named.st_dev == s->dev && named.st_ino == s->ino;
  return ::fstat(fileno(f), &open) == 0 && named.st_dev == open.st_dev &&
         named.st_ino == open.st_ino;
}

int open_file_count() {
  int n = 0;
  for (const Slot& s : slots) n += s.f != nullptr;
  return n;
}

bool close_all_files() { return close_all(false); }

void end_run(int status) {
  if (!close_all(false)) status = 1;
  if (!flushed(stdout)) {
    report_failure("standard output", terminal_error ? terminal_error : errno);
    std::clearerr(stdout);  // a host's next run starts clean
    terminal_error = 0;
    status = 1;
  }
  exit_with(status);
}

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
