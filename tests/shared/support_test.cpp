// Fatal ends: the files they close and the hook that lets a host keep its process.
#include "support.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "records.h"

namespace {

std::jmp_buf landing;
int hook_status = 0;
void back_to_test(int status) {
  hook_status = status;
  std::longjmp(landing, 1);
}

std::string contents(const char* path) {
  std::string s;
  if (std::FILE* f = std::fopen(path, "rb")) {
    for (int c; (c = std::getc(f)) != EOF;) s += static_cast<char>(c);
    std::fclose(f);
  }
  return s;
}

TEST(OpenFiles, CountedUntilClosedAndNoMoreThanTheTable) {
  std::FILE* a = sup::open_file("/dev/null", "rb");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(sup::open_file("/no/such/dir/file", "rb"), nullptr);  // a failed open takes no slot
  EXPECT_EQ(sup::open_file_count(), 1);
  sup::close_file(a);
  EXPECT_EQ(sup::open_file_count(), 0);

  for (int k = 0; k < sup::max_open_files; ++k)
    ASSERT_NE(sup::open_file("/dev/null", "rb"), nullptr);
  errno = 0;
  EXPECT_EQ(sup::open_file("/dev/null", "rb"), nullptr);
  EXPECT_EQ(errno, EMFILE);
  sup::close_all_files();
  EXPECT_EQ(sup::open_file_count(), 0);
}

// A fatal end flushes and closes the files of the program, record files included, and then
// leaves through the hook with status 1.
TEST(FatalEnd, ClosesEveryFileThenCallsTheHook) {
  char dir[] = "/tmp/support-test-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string plain = std::string(dir) + "/plain.txt";
  const std::string records = std::string(dir) + "/records.txt";
  std::FILE* f = sup::open_file(plain.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("kept", f);
  rec::Out out;
  ASSERT_TRUE(rec::open_write(out, records.c_str()));
  static constexpr rec::Layout L = rec::layout("(1X,I3)");
  rec::write_list(out, L, {42});

  hook_status = 0;
  sup::set_program_name("support_test");
  sup::set_exit_hook(back_to_test);
  if (setjmp(landing) == 0) sup::fatal("stop %d", 1);
  sup::set_exit_hook(nullptr);

  EXPECT_EQ(hook_status, 1);
  EXPECT_EQ(sup::open_file_count(), 0);
  EXPECT_EQ(contents(plain.c_str()), "kept");
  EXPECT_EQ(contents(records.c_str()), "  42\r\n");
  std::remove(plain.c_str());
  std::remove(records.c_str());
  rmdir(dir);
}

// A normal end closes the files the same way and leaves through the hook with its status.
TEST(NormalEnd, ClosesEveryFileThenCallsTheHookWithItsStatus) {
  ASSERT_NE(sup::open_file("/dev/null", "rb"), nullptr);
  hook_status = -1;
  sup::set_exit_hook(back_to_test);
  if (setjmp(landing) == 0) sup::end_run(0);
  sup::set_exit_hook(nullptr);
  EXPECT_EQ(hook_status, 0);
  EXPECT_EQ(sup::open_file_count(), 0);
}

// Names in a scratch folder, and what it holds besides them.
struct Scratch {
  char dir[32] = "/tmp/support-test-XXXXXX";
  Scratch() { EXPECT_NE(mkdtemp(dir), nullptr); }
  ~Scratch() { std::system((std::string("rm -rf ") + dir).c_str()); }
  std::string operator/(const char* name) const { return std::string(dir) + "/" + name; }
  int entries() const {
    int n = 0;
    if (DIR* d = opendir(dir)) {
      while (dirent* e = readdir(d))  // every entry but . and .., temporary files included
        n += std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0;
      closedir(d);
    }
    return n;
  }
};

void put(const std::string& path, const char* text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fputs(text, f);
  std::fclose(f);
}

// A replacement takes the name only when it is closed: until then the name shows the old file
// (a new name: an empty file holding its place). The permissions of the old file stay. A
// symbolic link is written in place: it stays a link, and its target gets the bytes.
TEST(Replacement, TakesTheNameWhenClosed) {
  Scratch s;
  put(s / "old", "old");
  chmod((s / "old").c_str(), 0640);
  put(s / "target", "old");
  ASSERT_EQ(symlink("target", (s / "link").c_str()), 0);
  const struct {
    const char* name;
    const char* before_close;
    const char* holder;  // the file that gets the bytes
  } cases[] = {
      {"new", "", "new"},
      {"old", "old", "old"},
      {"link", "new", "target"},  // in place: the bytes arrive as they are written
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::FILE* f = sup::open_replacement((s / c.name).c_str(), true);
    ASSERT_NE(f, nullptr);
    std::fputs("new", f);
    std::fflush(f);
    EXPECT_EQ(contents((s / c.holder).c_str()), c.before_close);
    EXPECT_TRUE(sup::names_file((s / "./" + c.name).c_str(), f));  // under another name
    sup::close_file(f);
    EXPECT_EQ(contents((s / c.holder).c_str()), "new");
  }
  struct stat st;
  ASSERT_EQ(lstat((s / "old").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  ASSERT_EQ(lstat((s / "link").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(s.entries(), 4);  // new, old, target, link: no temporary file left
}

// A failed write ends the run with status 1; no replacement open then takes its name (the old
// file stays, a new name is gone again), files written in place keep what reached them, and
// no temporary file is left.
TEST(Replacement, AFailedWriteLeavesTheOldFiles) {
  Scratch s;
  put(s / "old", "old");
  std::FILE* replacing = sup::open_replacement((s / "old").c_str());
  std::FILE* fresh = sup::open_replacement((s / "fresh").c_str());
  std::FILE* log = sup::open_file((s / "log").c_str(), "wb");
  ASSERT_TRUE(replacing && fresh && log);
  std::fputs("new", replacing);
  std::fputs("new", fresh);
  std::fputs("logged", log);
  std::FILE* full = sup::open_file("/dev/full", "wb");
  ASSERT_NE(full, nullptr);
  std::fputs("lost", full);

  hook_status = -1;
  sup::set_exit_hook(back_to_test);
  if (setjmp(landing) == 0) sup::close_file(full);
  sup::set_exit_hook(nullptr);

  EXPECT_EQ(hook_status, 1);
  EXPECT_EQ(sup::open_file_count(), 0);
  EXPECT_EQ(contents((s / "old").c_str()), "old");
  EXPECT_NE(access((s / "fresh").c_str(), F_OK), 0);
  EXPECT_EQ(contents((s / "log").c_str()), "logged");
  EXPECT_EQ(s.entries(), 2);  // old, log
}

// The work of a run: free without a limit; with one, the charge that goes past it ends the run
// with work_limit_status, and the limit is gone afterwards.
TEST(WorkLimit, EndsTheRunAtTheChargeThatGoesPastIt) {
  for (int k = 0; k < 1000; ++k) sup::charge_work(1000000);  // no limit: nothing happens

  sup::set_work_limit(100);
  hook_status = -1;
  volatile int charged = 0;
  sup::set_exit_hook(back_to_test);
  if (setjmp(landing) == 0)
    for (;;) {
      sup::charge_work(30);
      charged = charged + 30;
    }
  sup::set_exit_hook(nullptr);
  EXPECT_EQ(hook_status, sup::work_limit_status);
  EXPECT_EQ(charged, 90);     // 30, 60, 90 fit; 120 does not
  sup::charge_work(1000000);  // the limit ended with the run
}

}  // namespace
