// pclview on small hand-made printer streams: each command fracdraw sends, text and line ends,
// subscripts, pages, and streams that are cut short, unknown or garbage.
#include "interpreter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "state.h"

namespace {

// What a render leaves: each page's SVG text, read back from page-1.svg upward, and the count of
// warnings the interpreter made.
struct Result {
  std::vector<std::string> pages;  // the SVG files, in order
  int warnings = 0;
};

// Runs the interpreter on `bytes` and reads back every page it wrote.
Result render(const std::string& bytes) {
  // A fresh directory for each render keeps one stream's pages from mixing with another's. The
  // interpreter writes page N as the prefix followed by "-N.svg".
  char dir[] = "/tmp/pclview-test-XXXXXX";
  EXPECT_NE(mkdtemp(dir), nullptr);
  auto st = std::make_unique<pv::State>();
  st->stream_name = "test.pcl";
  std::snprintf(st->prefix, sizeof st->prefix, "%s/page", dir);
  // fmemopen reads the copy in place, so the copy must stay alive until the interpreter is done.
  std::string copy = bytes;
  st->stream = fmemopen(copy.data(), copy.size(), "rb");
  // An empty input reads from /dev/null instead, so the interpreter still gets a stream that ends
  // at once.
  if (copy.empty()) st->stream = std::fopen("/dev/null", "rb");
  pv::interpret(*st);
  std::fclose(st->stream);
  Result r;
  r.warnings = st->warnings;
  // Each page file is removed after reading, so the directory ends up empty and rmdir can remove
  // it.
  for (int n = 1; n <= st->pages; ++n) {
    std::string name = std::string(dir) + "/page-" + std::to_string(n) + ".svg";
    std::ifstream in(name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    r.pages.push_back(s.str());
    std::remove(name.c_str());
  }
  rmdir(dir);
  return r;
}

int count(const std::string& s, const std::string& what) {
  int n = 0;
  for (auto p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
  return n;
}

const std::string esc = "\x1b";

// Y is the row and X the column, so "p 300 y 400 X" puts x at 400 and y at 300. A text lists one x
// per character, 30 dots apart.
TEST(Commands, EachCommandDrawsWhereTheStreamSays) {
  // clang-format off
  const struct { const char* what; std::string stream; std::string svg; } cases[] = {
    {"position and fill", esc + "*p 300 y 400 X" + esc + "*c 10 a 20 B" + esc + "*c0P",
     "<rect x=\"400\" y=\"300\" width=\"10\" height=\"20\"/>"},
    {"without blanks", esc + "*p300y400X" + esc + "*c10a20B" + esc + "*c0P",
     "<rect x=\"400\" y=\"300\" width=\"10\" height=\"20\"/>"},
    {"row only", esc + "*p 300 y 400 X" + esc + "*p 500 Y" + esc + "*c 1 a 2 B" + esc + "*c0P",
     "<rect x=\"400\" y=\"500\" width=\"1\" height=\"2\"/>"},
    {"column only", esc + "*p 300 y 400 X" + esc + "*p 700 X" + esc + "*c 1 a 2 B" + esc + "*c0P",
     "<rect x=\"700\" y=\"300\" width=\"1\" height=\"2\"/>"},
    {"size in one sequence", esc + "*p 1 y 2 X" + esc + "*c 6 a 37 b 0 P",
     "<rect x=\"2\" y=\"1\" width=\"6\" height=\"37\"/>"},
    {"text at the cursor", esc + "*p 225 y 330 XpH",
     "<text x=\"330 360\" y=\"225\">pH</text>"},
    {"copies", esc + "&l 3 XA", ">3 copies</text>"},
    {"one copy", esc + "&l 1 XA", ">1 copy</text>"},
  };
  // clang-format on
  for (const auto& c : cases) {
    Result r = render(c.stream);
    ASSERT_EQ(r.pages.size(), 1u) << c.what;
    EXPECT_NE(r.pages[0].find(c.svg), std::string::npos) << c.what << "\n" << r.pages[0];
    EXPECT_EQ(r.warnings, 0) << c.what;
  }
}

// The first fill has no size and draws nothing. The size is then 19 by 3; row 900, column 300
// draws one rectangle, and column 318 another, which makes two on the first page.
TEST(Commands, RectangleSizeStaysAndStartsEmpty) {
  // No size sent yet: a fill draws nothing. Once sent, the size serves every later fill.
  Result r = render(esc + "*c0P" + esc + "*c 19 a 3 B" + esc + "*p 900 y 300 X" + esc + "*c0P" +
                    esc + "*p 318 X" + esc + "*c0P\f" + esc + "*c0P");
  ASSERT_EQ(r.pages.size(), 2u);
  EXPECT_EQ(count(r.pages[0], "<rect x="), 2);
  EXPECT_NE(r.pages[0].find("<rect x=\"318\" y=\"900\" width=\"19\" height=\"3\"/>"),
            std::string::npos);
  // After the form feed the cursor is at column 0, row 37.5, and the size sent on the first page
  // still applies.
  EXPECT_NE(r.pages[1].find("<rect x=\"0\" y=\"37.5\" width=\"19\" height=\"3\"/>"),
            std::string::npos);
}

// Characters advance 30 dots and a line feed 50, so the first line is at 37.5 and the next at
// 87.5. The tab goes from column 30 to 240, eight characters in.
TEST(Text, LineEndsAndCursorAdvance) {
  // clang-format off
  const struct { const char* what; std::string stream; std::vector<std::string> svg; } cases[] = {
    {"line end to the left margin of the next line", "AB\r\nC",
     {"<text x=\"0 30\" y=\"37.5\">AB</text>", "<text x=\"0\" y=\"87.5\">C</text>"}},
    {"line feed alone keeps the column", "AB\nC",
     {"<text x=\"60\" y=\"87.5\">C</text>"}},
    {"carriage return alone overprints", "AB\rC",
     {"<text x=\"0\" y=\"37.5\">C</text>"}},
    {"a blank advances without drawing", "A B",
     {"<text x=\"0\" y=\"37.5\">A</text>", "<text x=\"60\" y=\"37.5\">B</text>"}},
    {"backspace and tab", "A\bB\tC",
     {"<text x=\"0\" y=\"37.5\">B</text>", "<text x=\"240\" y=\"37.5\">C</text>"}},
    {"characters that XML reserves", "<&>",
     {"<text x=\"0 30 60\" y=\"37.5\">&lt;&amp;&gt;</text>"}},
    {"the table underline printed over its heading",
     esc + "*p 1745 y 1500 XComponent\r\n" + esc + "*p 1745 y 1500 X_________\r\n",
     {"<text x=\"1500 1530 1560 1590 1620 1650 1680 1710 1740\" y=\"1745\">Component</text>",
      "<text x=\"1500 1530 1560 1590 1620 1650 1680 1710 1740\" y=\"1745\">_________</text>"}},
  };
  // clang-format on
  for (const auto& c : cases) {
    Result r = render(c.stream);
    ASSERT_EQ(r.pages.size(), 1u) << c.what;
    for (const auto& s : c.svg)
      EXPECT_NE(r.pages[0].find(s), std::string::npos) << c.what << ": " << s;
  }
}

TEST(Text, SubscriptRaisedAndLowered) {
  // A species label as fracdraw sends it: M H, subscript -1, L, subscript 2, back on the line.
  Result r = render(esc + "*p 900 y 300 XMH" + esc + "*p 915Y-1" + esc + "*p 900YL" + esc +
                    "*p 915Y2" + esc + "*p 900Y" + "x");
  ASSERT_EQ(r.pages.size(), 1u);
  const std::string& p = r.pages[0];
  // The position commands change only the row, so the column runs on: MH at 300 and 330, "-1" at
  // 360 and 390, L at 420, 2 at 450, x at 480.
  EXPECT_NE(p.find("<text x=\"300 330\" y=\"900\">MH</text>"), std::string::npos) << p;
  EXPECT_NE(p.find("<text x=\"360 390\" y=\"915\">-1</text>"), std::string::npos) << p;
  EXPECT_NE(p.find("<text x=\"420\" y=\"900\">L</text>"), std::string::npos) << p;
  EXPECT_NE(p.find("<text x=\"450\" y=\"915\">2</text>"), std::string::npos) << p;
  EXPECT_NE(p.find("<text x=\"480\" y=\"900\">x</text>"), std::string::npos) << p;

  // The axis title: the plus sign raised by a relative move of 15 dots, then lowered again.
  r = render(esc + "*p 1620 y 1080 X-LOG[H" + esc + "*p-15Y+" + esc + "*p+15Y]");
  ASSERT_EQ(r.pages.size(), 1u);
  // "-LOG[H" has six characters, so from 1080 the plus sign is at 1080 + 6 × 30 = 1260, on row
  // 1620 − 15 = 1605. The +15 move restores the row for "]" at 1290.
  EXPECT_NE(r.pages[0].find("<text x=\"1260\" y=\"1605\">+</text>"), std::string::npos);
  EXPECT_NE(r.pages[0].find("<text x=\"1290\" y=\"1620\">]</text>"), std::string::npos);
}

TEST(Pages, FormFeedStartsANewPage) {
  // clang-format off
  const struct { const char* what; std::string stream; std::size_t pages; } cases[] = {
    {"two pages", "A\fB", 2},
    {"the end of page of fracdraw: a line end after the form feed makes no page", "A\f\r\n", 1},
    {"form feeds on empty sheets eject them", "\f\f", 2},
    {"an empty stream still gives its one empty page", "", 1},
    {"text after the last form feed is a page", "A\fB\fC", 3},
  };
  // clang-format on
  for (const auto& c : cases) {
    Result r = render(c.stream);
    // A form feed ends a page, and a line end after the last one adds no page. Empty sheets ended
    // by form feeds each count, and an empty stream still gives one page.
    EXPECT_EQ(r.pages.size(), c.pages) << c.what;
    // Each page, an empty one too, is a whole SVG document ending in "</svg>" and a newline.
    for (const auto& p : r.pages) EXPECT_EQ(p.substr(p.size() - 7), "</svg>\n") << c.what;
  }
  // A new page starts at the top left, whatever the cursor was.
  Result r = render(esc + "*p 900 y 100 XA\fB");
  ASSERT_EQ(r.pages.size(), 2u);
  EXPECT_NE(r.pages[1].find("<text x=\"0\" y=\"37.5\">B</text>"), std::string::npos);
  EXPECT_EQ(r.pages[1].find(">A<"), std::string::npos);
}

TEST(BadStreams, SkippedWithWarningNeverCrash) {
  // clang-format off
  const struct { const char* what; std::string stream; int warnings; std::string svg; } cases[] = {
    {"ends inside an escape sequence", "A" + esc + "*p 30", 1, ">A</text>"},
    {"ends right after ESC", "A" + esc, 1, ">A</text>"},
    {"a sequence broken off by a line feed", esc + "*p 30\nB", 1, "<text x=\"0\" y=\"87.5\">B</text>"},
    {"a two-character command", esc + "EA", 1, "<text x=\"0\" y=\"37.5\">A</text>"},
    {"a combined unknown sequence warns once", esc + "(s0p10h12v0s0b3TA", 1,
     "<text x=\"0\" y=\"37.5\">A</text>"},
    {"a known command next to unknown ones", esc + "*p 90 y 7 r 60 XA", 1,
     "<text x=\"60\" y=\"90\">A</text>"},
    {"a data command skips its data", esc + "*b3WXYZA", 1, "<text x=\"0\" y=\"37.5\">A</text>"},
    {"a fill pattern other than black", esc + "*c 5 a 5 B" + esc + "*c2PA", 1, ">A</text>"},
    {"ESC followed by a control byte", esc + "\rA", 1, "<text x=\"0\" y=\"37.5\">A</text>"},
  };
  // clang-format on
  for (const auto& c : cases) {
    // Each case warns once, and text after the bad part still draws. In the mixed case the unknown
    // r warns while y and X still apply, putting A at column 60, row 90. A fill with pattern 2
    // draws nothing, though a size was sent.
    Result r = render(c.stream);
    ASSERT_EQ(r.pages.size(), 1u) << c.what;
    EXPECT_EQ(r.warnings, c.warnings) << c.what;
    EXPECT_NE(r.pages[0].find(c.svg), std::string::npos) << c.what << "\n" << r.pages[0];
    EXPECT_EQ(count(r.pages[0], "<rect x="), 0) << c.what;
  }
}

// Every byte value, and then a long run of pseudo-random bytes (fixed seed): the pages are
// well-formed SVG text whatever comes in.
TEST(BadStreams, BinaryGarbage) {
  // First every byte value once, then pseudo-random bytes from a linear congruential step with a
  // fixed seed, taking the top eight bits of each state, so every run sees the same input.
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  unsigned x = 12345;
  for (int i = 0; i < 200000; ++i) {
    x = x * 1103515245u + 12345u;
    bytes += static_cast<char>(x >> 24);
  }
  Result r = render(bytes);
  ASSERT_GE(r.pages.size(), 1u);
  EXPECT_GT(r.warnings, 0);
  for (const auto& p : r.pages) {
    EXPECT_EQ(p.rfind("<?xml", 0), 0u);
    EXPECT_EQ(p.substr(p.size() - 7), "</svg>\n");
    for (std::size_t i = 0; i < p.size(); ++i) {
      unsigned char c = static_cast<unsigned char>(p[i]);
      // Only newline and printable ASCII may appear, so any other input byte must come out
      // escaped.
      ASSERT_TRUE(c == '\n' || (c >= 32 && c < 127)) << "byte " << int(c) << " at " << i;
      // Every ampersand must start one of four entities, the last being U+FFFD, the replacement
      // character.
      if (c == '&') {
        const std::string rest = p.substr(i, 8);
        ASSERT_TRUE(rest.rfind("&amp;", 0) == 0 || rest.rfind("&lt;", 0) == 0 ||
                    rest.rfind("&gt;", 0) == 0 || rest.rfind("&#xFFFD;", 0) == 0)
            << rest;
      }
    }
  }
}

TEST(BadStreams, CursorStaysOnThePage) {
  // Moves beyond the page stop at its edges; characters beyond the right edge are dropped.
  Result r =
      render(esc + "*p 99999999 y -5 XA" + esc + "*p 2520 XBC" + esc + "*c 9 a 9 B" + esc + "*c0P");
  ASSERT_EQ(r.pages.size(), 1u);
  const std::string& p = r.pages[0];
  // The page is 2550 by 3300 dots: row 99999999 stops at 3300 and column −5 at 0.
  EXPECT_NE(p.find("<text x=\"0\" y=\"3300\">A</text>"), std::string::npos) << p;
  EXPECT_NE(p.find("<text x=\"2520\" y=\"3300\">B</text>"), std::string::npos) << p;
  // B at 2520 moves the cursor to 2550, the right edge, so C there is dropped, and the rectangle
  // filled with the cursor still at 2550 starts there.
  EXPECT_EQ(p.find(">C<"), std::string::npos);
  EXPECT_NE(p.find("<rect x=\"2550\" y=\"3300\""), std::string::npos) << p;
}

}  // namespace
