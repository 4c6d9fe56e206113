// fixture.h: a fresh program state whose terminal output goes to a scratch file, and data files
// loaded from text, for the unit tests of the reader and the engine.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "reader.h"
#include "state.h"

namespace stab::test {

// A fresh state in static storage; the terminal writes to a temporary file.
inline State& fresh_state() {
  static State st;
  static std::FILE* term = nullptr;
  if (term) std::fclose(term);
  st = State{};
  term = std::tmpfile();
  st.terminal = rec::Out{term, true};
  return st;
}

// The keyboard of the state reads these answers (lines joined by \n).
inline void type_answers(State& st, const std::string& text) {
  static std::FILE* keys = nullptr;
  if (keys) std::fclose(keys);
  keys = std::tmpfile();
  std::fputs(text.c_str(), keys);
  std::rewind(keys);
  st.keyboard = rec::In{keys, true, 0};
}

// What the state's terminal received so far.
inline std::string terminal_text(State& st) {
  std::fflush(st.terminal.f);
  std::string out;
  std::rewind(st.terminal.f);
  int c;
  while ((c = std::fgetc(st.terminal.f)) != EOF) out += static_cast<char>(c);
  return out;
}

// Loads a data file given as text (lines joined by \n), as the full read does, without the
// echo question. Derives when the load succeeded.
inline LoadResult load_text(State& st, const std::string& text, bool echo = false) {
  std::FILE* f = std::tmpfile();
  std::fputs(text.c_str(), f);
  std::rewind(f);
  rec::In in{f, false, 0};
  LoadResult r = load_data(st, in, echo);
  std::fclose(f);
  if (r.failure == LoadResult::Failure::none) {
    st.first_point = 1;
    st.last_point = st.point_count;
    st.point_step = 1;
    derive(st, true);
  }
  return r;
}

inline std::string read_file(const char* path) {
  std::string out;
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return out;
  int c;
  while ((c = std::fgetc(f)) != EOF) out += static_cast<char>(c);
  std::fclose(f);
  return out;
}

// The bundled copper(II)-glycine example, loaded and derived, diagnostics off.
inline State& example_state() {
  State& st = fresh_state();
  EXPECT_EQ(load_text(st, read_file(STABFIT_EXAMPLE)).failure, LoadResult::Failure::none);
  st.diagnostics_off = 1;
  return st;
}

// Runs each test in a fresh scratch directory, where the program's files land.
class InScratchDir : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(getcwd(home_, sizeof home_), nullptr);
    char dir[] = "/tmp/stabfit-scratch-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    ASSERT_EQ(chdir(dir), 0);
  }
  void TearDown() override {
    ASSERT_EQ(chdir(home_), 0);
    std::system(("rm -rf " + dir_).c_str());
  }
  char home_[4096] = {};
  std::string dir_;
};

}  // namespace stab::test
