// Fatal ends: the files they close and the hook that lets a host keep its process.
#include "support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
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
