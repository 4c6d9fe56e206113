// The in-process host: how an input is cut into the keyboard and files, fatal ends that come
// back to the host, and runs that leave nothing behind for the next one.
#include "in_process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "console.h"
#include "run.h"
#include "state.h"
#include "support.h"

namespace {

// Reads the whole file as bytes; a file that cannot be opened reads as an empty string.
std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

std::string in_scratch(const char* name) { return std::string(fz::scratch_dir()) + "/" + name; }

int run(const std::string& input, std::initializer_list<const char*> files, int (*program)(),
        bool keyboard = true) {
  return fz::run_program(reinterpret_cast<const std::uint8_t*>(input.data()), input.size(), files,
                         program, keyboard);
}

std::string keyboard_seen;
int echo_keyboard() {
  keyboard_seen.clear();
  for (int c; (c = std::getchar()) != EOF;) keyboard_seen += static_cast<char>(c);
  // A status of 3, not 0, shows that run_program hands back the program's own status.
  return 3;
}

TEST(InProcess, PartsBecomeTheKeyboardAndTheNamedFiles) {
  // "keys" is the keyboard and "first" goes to A. B, the last named file, takes everything after
  // the second separator, the third separator included.
  EXPECT_EQ(run("keys\x1e"
                "first\x1e"
                "second\x1e"
                "still second",
                {"A", "B"}, echo_keyboard),
            3);
  EXPECT_EQ(keyboard_seen, "keys");
  EXPECT_EQ(slurp(in_scratch("A")), "first");
  EXPECT_EQ(slurp(in_scratch("B")),
            "second\x1e"
            "still second");

  // One separator gives A an empty part and B none, so B is absent, though the run above made one.
  run("keys\x1e", {"A", "B"}, echo_keyboard);  // A empty, B missing
  EXPECT_EQ(slurp(in_scratch("A")), "");
  EXPECT_NE(access(in_scratch("B").c_str(), F_OK), 0);

  run("only a file", {"A"}, echo_keyboard, false);
  EXPECT_EQ(keyboard_seen, "");
  EXPECT_EQ(slurp(in_scratch("A")), "only a file");
}

std::FILE* left_open;
int fatal_with_a_file_open() {
  left_open = sup::open_file("OUT", "wb");
  std::fputs("written before the end", left_open);
  sup::fatal("stops here");
}

TEST(InProcess, FatalEndComesBackWithItsFilesClosed) {
  char before[4096];
  ASSERT_NE(getcwd(before, sizeof before), nullptr);
  // The fatal end comes back as status 1 instead of ending the test process.
  EXPECT_EQ(run("", {}, fatal_with_a_file_open), 1);
  EXPECT_EQ(sup::open_file_count(), 0);
  // The text is in the file, so the stream was flushed when the run closed it after the fatal end.
  EXPECT_EQ(slurp(in_scratch("OUT")), "written before the end");
  char after[4096];
  ASSERT_NE(getcwd(after, sizeof after), nullptr);
  EXPECT_STREQ(before, after);
}

int leak_a_descriptor() {
  // Opened with plain fopen, outside sup::open_file, so nothing closes it and its descriptor makes
  // catch_fatal abort.
  std::fopen("LEAK", "wb");
  return 0;
}

TEST(InProcessDeathTest, FileOpenedAroundTheTableIsReported) {
  fz::scratch_dir();  // made here, so that this process removes it at its end
  EXPECT_DEATH(run("", {}, leak_a_descriptor), "left a file open");
}

// fracdraw run in-process several times, a fatal end among the runs, gives the printer
// stream of its transcript cases each time.
fd::State st;
// Resets the whole state before each run, so nothing of an earlier run carries into the next.
int fracdraw() {
  st = fd::State{};
  fd::console_use(stdout);
  return fd::run(st);
}

// The answers become the keyboard, then FOR007.DAT, then TUNE.DAT only when the case has one.
std::string fracdraw_case(const char* name) {
  const std::string dir = std::string(FRACDRAW_CASES) + "/" + name;
  std::string input = slurp(dir + "/answers.txt");
  input += '\x1e';
  input += slurp(dir + "/input/FOR007.DAT");
  if (access((dir + "/input/TUNE.DAT").c_str(), F_OK) == 0) {
    input += '\x1e';
    input += slurp(dir + "/input/TUNE.DAT");
  }
  return input;
}

TEST(InProcess, RunsAgainAsIfInANewProcess) {
  const std::string shapes =
      slurp(std::string(FRACDRAW_CASES) + "/curve-shapes/expected/FRACDRAW.PCL");
  const std::string tuned =
      slurp(std::string(FRACDRAW_CASES) + "/fine-tune-file/expected/PAGE.PCL");
  // An absent expected file and an absent output would both read as empty, so this keeps the
  // comparisons below from passing with nothing written.
  ASSERT_FALSE(shapes.empty());
  unsetenv("FRACDRAW_PRINTER");
  EXPECT_EQ(run(fracdraw_case("curve-shapes"), {"FOR007.DAT", "TUNE.DAT"}, fracdraw), 0);
  EXPECT_EQ(slurp(in_scratch("FRACDRAW.PCL")), shapes);
  EXPECT_EQ(run(fracdraw_case("truncated-plot-file"), {"FOR007.DAT"}, fracdraw), 1);
  setenv("FRACDRAW_PRINTER", "PAGE.PCL", 1);
  EXPECT_EQ(run(fracdraw_case("fine-tune-file"), {"FOR007.DAT", "TUNE.DAT"}, fracdraw), 0);
  EXPECT_EQ(slurp(in_scratch("PAGE.PCL")), tuned);
  unsetenv("FRACDRAW_PRINTER");
  // The first case runs again after a fatal end and a changed printer name, and must give the same
  // bytes as before.
  EXPECT_EQ(run(fracdraw_case("curve-shapes"), {"FOR007.DAT", "TUNE.DAT"}, fracdraw), 0);
  EXPECT_EQ(slurp(in_scratch("FRACDRAW.PCL")), shapes);
}

}  // namespace
