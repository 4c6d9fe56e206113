// in_process.cpp: the scratch directory, the input's parts, and the way back from a fatal end.
#include "in_process.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "support.h"

namespace fz {

namespace {

char root[256];      // scratch root: the keyboard file and the run directory
char work[300];      // the programs' current directory
char keyboard[300];  // standard input of a run
int home = -1;       // the target's own current directory
int null_out = -1;   // /dev/null, standard output of the runs
int own_out = -1;    // the target's own standard output
std::jmp_buf* landing = nullptr;
int fatal_status = 0;

[[noreturn]] void die(const char* what) {
  std::fprintf(stderr, "fuzz host: %s\n", what);
  std::abort();
}

void remove_files(const char* dir) {
  DIR* d = opendir(dir);
  if (!d) return;
  while (dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    unlinkat(dirfd(d), e->d_name, 0);
    unlinkat(dirfd(d), e->d_name, AT_REMOVEDIR);  // a directory a program made (left if full)
  }
  closedir(d);
}

void remove_scratch() {
  remove_files(work);
  rmdir(work);
  unlink(keyboard);
  rmdir(root);
}

void set_up() {
  if (root[0]) return;
  // A memory file system where there is one: the runs write files all the time.
  const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::snprintf(root, sizeof root, "%s/suite-fuzz-XXXXXX", base);
  if (!mkdtemp(root)) die("cannot make the scratch directory");
  std::snprintf(work, sizeof work, "%s/run", root);
  std::snprintf(keyboard, sizeof keyboard, "%s/keyboard", root);
  if (mkdir(work, 0700) != 0) die("cannot make the run directory");
  std::atexit(remove_scratch);
  home = open(".", O_RDONLY | O_DIRECTORY);
  if (home < 0) die("cannot keep the current directory");
  null_out = open("/dev/null", O_WRONLY);
  if (null_out < 0) die("cannot open /dev/null");
  own_out = dup(1);                             // none when the fuzzer has closed it
  setenv("SOURCE_DATE_EPOCH", "701705100", 1);  // the same dates and times in every run
}

// The descriptor the next open would get: a run that leaves one open moves it.
int lowest_free_descriptor() {
  int fd = fcntl(2, F_DUPFD, 0);
  if (fd >= 0) close(fd);
  return fd;
}

void back_to_host(int status) {
  fatal_status = status;
  std::longjmp(*landing, 1);
}

void write_file(const char* path, const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(path, "wb");
  if (!f) die("cannot write an input file");
  if (size > 0) std::fwrite(data, 1, size, f);
  if (std::fclose(f) != 0) die("cannot write an input file");
}

// A stream reading data[0..size) (an empty one for size 0).
std::FILE* memory_file(const std::uint8_t* data, std::size_t size) {
  static char empty[1];
  std::FILE* f =
      size > 0 ? fmemopen(const_cast<std::uint8_t*>(data), size, "rb") : fmemopen(empty, 1, "rb");
  if (!f) die("cannot open a memory stream");
  if (size == 0) std::fgetc(f);  // now at the end: no byte to read
  return f;
}

}  // namespace

const char* scratch_dir() {
  set_up();
  return work;
}

void clear_scratch() { remove_files(scratch_dir()); }

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "the input was accepted, but %s\n", what);
  std::abort();
}

int catch_fatal(int (*body)()) {
  set_up();
  const int before = lowest_free_descriptor();
  std::jmp_buf here;
  volatile int status = 0;
  landing = &here;
  std::fflush(stdout);
  dup2(null_out, 1);
  sup::set_exit_hook(back_to_host);
  if (setjmp(here) == 0)
    status = body();
  else
    status = fatal_status;
  sup::set_exit_hook(nullptr);
  landing = nullptr;
  std::fflush(stdout);
  if (own_out >= 0) dup2(own_out, 1);
  sup::close_all_files();
  if (lowest_free_descriptor() != before)
    die("the run left a file open (opened without sup::open_file)");
  return status;
}

std::size_t take_arguments(const std::uint8_t* data, std::size_t size, std::size_t max,
                           std::vector<std::string>& arguments) {
  arguments.clear();
  std::size_t i = 0;
  while (i < size && data[i] != part_end) {
    std::string arg;
    for (; i < size && data[i] != '\n' && data[i] != part_end; ++i)
      if (data[i] != 0) arg += static_cast<char>(data[i]);
    if (i < size && data[i] == '\n') ++i;
    if (arguments.size() < max && arg.find('/') == std::string::npos) arguments.push_back(arg);
  }
  return i < size ? i + 1 : size;
}

int read_stream(const std::uint8_t* data, std::size_t size, int (*read)(std::FILE* stream)) {
  static std::FILE* stream;
  static int (*reader)(std::FILE*);
  stream = memory_file(data, size);
  reader = read;
  const int status = catch_fatal([] { return reader(stream); });
  std::fclose(stream);
  return status;
}

int run_program(const std::uint8_t* data, std::size_t size,
                std::initializer_list<const char*> files, int (*program)(), bool keyboard_part) {
  set_up();
  remove_files(work);
  // The parts: the keyboard, then one per file; the last part wanted takes the rest.
  const std::size_t first = keyboard_part ? 0 : 1;
  constexpr std::size_t max_files = 8;
  if (files.size() > max_files) die("too many files for one run");
  struct Part {
    const std::uint8_t* bytes;
    std::size_t size;
  } parts[1 + max_files];
  std::size_t count = first;
  parts[0] = {data, 0};
  const std::uint8_t* p = data;
  const std::uint8_t* const end = data + size;
  for (;;) {
    const std::size_t left = static_cast<std::size_t>(end - p);
    const void* stop = count == files.size() ? nullptr : std::memchr(p, part_end, left);
    if (!stop) {
      parts[count++] = {p, left};
      break;
    }
    const auto* at = static_cast<const std::uint8_t*>(stop);
    parts[count++] = {p, static_cast<std::size_t>(at - p)};
    p = at + 1;
  }
  write_file(keyboard, parts[0].bytes, parts[0].size);
  if (!std::freopen(keyboard, "rb", stdin)) die("cannot read the keyboard file");
  std::size_t k = 1;
  for (const char* name : files) {
    if (k == count) break;
    char path[600];
    std::snprintf(path, sizeof path, "%s/%s", work, name);
    write_file(path, parts[k].bytes, parts[k].size);
    ++k;
  }
  if (chdir(work) != 0) die("cannot enter the run directory");
  sup::set_work_limit(work_base + work_per_byte * static_cast<long long>(size));
  const int status = catch_fatal(program);
  sup::set_work_limit(0);
  if (fchdir(home) != 0) die("cannot return to the current directory");
  return status;
}

}  // namespace fz
