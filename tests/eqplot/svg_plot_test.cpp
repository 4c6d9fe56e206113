// The plotting module on its own: ticks, escaping, number text, and what a chart draws where
// (lines cut at the frame, gaps, hollow markers, labels), read back from the SVG.
#include "svg_plot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "svg_probe.h"

namespace {

using eq::svg::Chart;
using eq::svg::Drawing;
using eq::svg::Series;

TEST(NiceTicks, StepsAndEnds) {
  // clang-format off
  const struct { const char* what; double lo, hi; int target; double tlo, thi, step; int decimals; } cases[] = {
    {"volumes",               0,       5.9,    6,  0,      6,     1,      0},
    {"a-values",             -0.5,     1.0,    6, -0.5,    1.0,   0.25,   2},
    {"pH of a titration",     2.76,   10.466,  6,  2,     12,     2,      0},
    {"per cent",              0,     100,      5,  0,    100,    20,      0},
    {"small residuals",      -0.0013,  0.0013, 4, -0.002,  0.002, 0.001,  3},
    {"one value",             5,       5,      6,  4.4,    5.6,   0.2,    1},
    {"range given backwards", 10,      0,      5,  0,     10,     2,      0},
  };
  // clang-format on
  for (const auto& c : cases) {
    const eq::svg::Ticks t = eq::svg::nice_ticks(c.lo, c.hi, c.target);
    EXPECT_NEAR(t.lo, c.tlo, 1e-12) << c.what;
    EXPECT_NEAR(t.hi, c.thi, 1e-12) << c.what;
    EXPECT_DOUBLE_EQ(t.step, c.step) << c.what;
    EXPECT_EQ(t.decimals, c.decimals) << c.what;
    ASSERT_FALSE(t.values.empty()) << c.what;
    EXPECT_DOUBLE_EQ(t.values.front(), t.lo) << c.what;
    EXPECT_NEAR(t.values.back(), t.hi, 1e-12) << c.what;
  }
}

TEST(Text, EscapedAndAlwaysWellFormed) {
  // clang-format off
  const struct { const char* what; std::string in, out; } cases[] = {
    {"markup",              "a<b & c>\"d'",       "a&lt;b &amp; c&gt;&quot;d&#39;"},
    {"report header bytes", std::string("\f\0X", 3), "??X"},
    {"line ends",           "a\r\nb\tc",          "a  b c"},
    {"UTF-8 passes",        "Cu\xc2\xb2\xe2\x81\xba", "Cu\xc2\xb2\xe2\x81\xba"},
    {"a lone Latin-1 byte", "caf\xe9",            "caf\xef\xbf\xbd"},
    {"a cut sequence",      "\xe2\x81",           "\xef\xbf\xbd\xef\xbf\xbd"},
    {"an overlong form",    "\xc0\xaf",           "\xef\xbf\xbd\xef\xbf\xbd"},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(eq::svg::xml_escape(c.in), c.out) << c.what;
}

TEST(Text, NumbersIndependentOfLocale) {
  EXPECT_EQ(eq::svg::fixed(2.5, 2), "2.50");
  EXPECT_EQ(eq::svg::fixed(-0.0001, 2), "0.00");  // no "-0.00" on an axis
  EXPECT_EQ(eq::svg::fixed(-0.25, 2), "-0.25");
  EXPECT_EQ(eq::svg::fixed(std::nan(""), 2), "0");
  EXPECT_EQ(eq::svg::shortest(9.58), "9.58");
  EXPECT_EQ(eq::svg::fixed(1e300, 2).size(), 304u);  // whole, not cut
}

Chart test_chart() {
  Chart c;
  c.id = "t";
  c.x.min = 0, c.x.max = 10;
  c.y.min = 0, c.y.max = 10;
  c.legend = eq::svg::LegendPlace::none;
  return c;
}

TEST(Chart, LinesAreCutAtTheFrameAndBrokenAtGaps) {
  Chart c = test_chart();
  Series s;
  s.name = "line";
  s.line_width = 1;
  // Up through the top of the frame and back; a gap after x = 8.
  s.x = {0, 5, 8, 9, 10};
  s.y = {0, 20, 0, std::nan(""), 5};
  c.series = {s};
  Drawing d(c.width, c.height);
  d.add(c, 0, 0);
  const std::string svg = d.str(true);
  const std::string ch = probe::chart(svg, "t");
  const probe::Map mx = probe::axis(ch, "x"), my = probe::axis(ch, "y");
  const probe::Series got = probe::series(ch, "line");
  // (0,0)-(5,20) leaves at y = 10, x = 2.5; (5,20)-(8,0) comes back at y = 10, x = 6.5.
  ASSERT_EQ(got.lines.size(), 2u);
  EXPECT_TRUE(probe::on_line(got, mx(0), my(0)));
  EXPECT_TRUE(probe::on_line(got, mx(2.5), my(10)));
  EXPECT_TRUE(probe::on_line(got, mx(6.5), my(10)));
  EXPECT_TRUE(probe::on_line(got, mx(8), my(0)));
  EXPECT_EQ(got.lines[0].size(), 2u);
  EXPECT_EQ(got.lines[1].size(), 2u);  // the lone point after the gap draws no line
  EXPECT_EQ(d.str(true), svg);         // the same data, the same bytes
}

TEST(Chart, MarkersFilledHollowAndOffTheScale) {
  Chart c = test_chart();
  Series s;
  s.name = "points";
  s.marker = eq::svg::Marker::circle;
  s.hollow_name = "left out";
  s.x = {1, 2, 3, 11};
  s.y = {1, 2, 3, 3};  // the last is beyond the x range: not drawn
  s.hollow = {false, true, false, false};
  c.series = {s};
  c.legend = eq::svg::LegendPlace::inside;
  Drawing d(c.width, c.height);
  d.add(c, 0, 0);
  const std::string ch = probe::chart(d.str(false), "t");
  const probe::Map mx = probe::axis(ch, "x"), my = probe::axis(ch, "y");
  const probe::Series got = probe::series(ch, "points");
  ASSERT_EQ(got.markers.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const probe::Marker* m = probe::marker_at(got, mx(i + 1), my(i + 1));
    ASSERT_NE(m, nullptr) << i;
    EXPECT_EQ(m->hollow, i == 1) << i;
  }
  // The legend names both kinds of marker.
  EXPECT_NE(ch.find(">points</text>"), std::string::npos);
  EXPECT_NE(ch.find(">left out</text>"), std::string::npos);
}

TEST(Chart, LabelAtTheMaximumAsAFormula) {
  Chart c = test_chart();
  Series s;
  s.name = "Cu2(OH)2";
  s.line_width = 1;
  s.label_at_max = true;
  s.subscript_digits = true;
  s.x = {1, 4, 9};
  s.y = {1, 7, 2};
  Series flat = s;
  flat.name = "flat";
  flat.y = {0, 0.1, 0};
  c.series = {s, flat};
  Drawing d(c.width, c.height);
  const eq::svg::Frame f = d.add(c, 0, 0);
  const std::string svg = d.str(false);
  const std::size_t at = svg.find("<text class=\"curve-label\" data-series=\"Cu2(OH)2\"");
  ASSERT_NE(at, std::string::npos);
  const std::string label = svg.substr(at, svg.find("</text>", at) - at);
  // Centred above the maximum, the digits lowered.
  const std::size_t x = label.find(" x=\"");
  ASSERT_NE(x, std::string::npos);
  EXPECT_NEAR(std::atof(label.c_str() + x + 4), f.px(4), 0.01) << label;
  EXPECT_NE(label.find(">Cu<tspan dy=\"3.6\" font-size=\"9\">2</tspan><tspan dy=\"-3.6\">(OH)"),
            std::string::npos)
      << label;
  // A curve that stays on the floor gets no label.
  EXPECT_EQ(svg.find("data-series=\"flat\" x="), std::string::npos);
}

}  // namespace
