// svg_probe.h: reads back what a chart of the plotting module drew: the data-to-drawing mapping
// as its tick labels state it, the points of each series' lines and markers, its reference
// lines. Tests compare these with the numbers of the files drawn. Plain string scanning: the
// module's markup is regular, and a regular expression over a long points list exhausts the
// stack of a sanitizer build.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace probe {

inline std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The markup of the chart with id `id` (up to the next chart).
inline std::string chart(const std::string& svg, const std::string& id) {
  const std::size_t a = svg.find("<g class=\"chart\" id=\"" + id + "\"");
  if (a == std::string::npos) return "";
  const std::size_t b = svg.find("<g class=\"chart\"", a + 1);
  return svg.substr(a, b == std::string::npos ? std::string::npos : b - a);
}

// The value of attribute `name` in the element starting at `at` (NaN when it has none).
inline double attribute(const std::string& s, std::size_t at, const std::string& name) {
  const std::size_t end = s.find('>', at);
  const std::size_t a = s.find(" " + name + "=\"", at);
  if (a == std::string::npos || a > end) return std::nan("");
  return std::atof(s.c_str() + a + name.size() + 3);
}

// Drawing coordinate = offset + scale * value along one axis.
struct Map {
  double offset = 0, scale = 0;
  int ticks = 0;
  double operator()(double v) const { return offset + scale * v; }
};

// The mapping of axis "x" or "y" from its ticks: the value each tick's label shows and where
// the tick is drawn. Fails the test if the ticks are not evenly mapped.
inline Map axis(const std::string& chart_markup, const std::string& which) {
  Map m;
  const std::size_t a = chart_markup.find("<g class=\"axis\" data-axis=\"" + which + "\">");
  if (a == std::string::npos) {
    ADD_FAILURE() << "no " << which << " axis";
    return m;
  }
  const std::string part = chart_markup.substr(a, chart_markup.find("</g>\n", a) - a);
  std::vector<std::pair<double, double>> pts;  // value, coordinate
  for (std::size_t t = part.find("<g class=\"tick\""); t != std::string::npos;
       t = part.find("<g class=\"tick\"", t + 1)) {
    const std::size_t line = part.find("<line", t);
    const std::size_t text = part.find("<text", t);
    const std::size_t label = part.find('>', text) + 1;
    pts.push_back({std::atof(part.c_str() + label), attribute(part, line, which + "1")});
  }
  m.ticks = static_cast<int>(pts.size());
  if (pts.size() < 2) {
    ADD_FAILURE() << "fewer than two ticks on the " << which << " axis";
    return m;
  }
  m.scale = (pts.back().second - pts.front().second) / (pts.back().first - pts.front().first);
  m.offset = pts.front().second - m.scale * pts.front().first;
  for (const auto& p : pts) EXPECT_NEAR(m(p.first), p.second, 0.02) << which << " tick " << p.first;
  return m;
}

struct Point {
  double x, y;
};

struct Marker {
  double x, y;
  bool hollow;
};

struct Series {
  bool found = false;
  std::vector<std::vector<Point>> lines;  // one per polyline
  std::vector<Marker> markers;
};

inline Series series(const std::string& chart_markup, const std::string& name) {
  Series s;
  const std::string head = "<g class=\"series\" data-series=\"" + name + "\">";
  const std::size_t a = chart_markup.find(head);
  if (a == std::string::npos) return s;
  s.found = true;
  const std::string part = chart_markup.substr(a, chart_markup.find("</g>", a) - a);
  for (std::size_t p = part.find("<polyline"); p != std::string::npos;
       p = part.find("<polyline", p + 1)) {
    std::size_t at = part.find(" points=\"", p) + 9;
    const std::size_t end = part.find('"', at);
    std::vector<Point> line;
    while (at < end) {
      char* next = nullptr;
      const double x = std::strtod(part.c_str() + at, &next);
      const double y = std::strtod(next + 1, &next);  // after the comma
      line.push_back({x, y});
      at = static_cast<std::size_t>(next - part.c_str());
    }
    s.lines.push_back(line);
  }
  for (std::size_t c = part.find("<circle class=\"marker"); c != std::string::npos;
       c = part.find("<circle class=\"marker", c + 1))
    s.markers.push_back({attribute(part, c, "cx"), attribute(part, c, "cy"),
                         part.compare(c, 28, "<circle class=\"marker hollow") == 0});
  return s;
}

// Is (x, y) a vertex of one of the lines (coordinates are written to 0.01)?
inline bool on_line(const Series& s, double x, double y, double tol = 0.011) {
  for (const auto& line : s.lines)
    for (const Point& p : line)
      if (std::fabs(p.x - x) <= tol && std::fabs(p.y - y) <= tol) return true;
  return false;
}

// The marker at (x, y), or null. Points into `s`, which must outlive it.
inline const Marker* marker_at(const Series& s, double x, double y, double tol = 0.011) {
  for (const Marker& m : s.markers)
    if (std::fabs(m.x - x) <= tol && std::fabs(m.y - y) <= tol) return &m;
  return nullptr;
}
const Marker* marker_at(const Series&& s, double x, double y, double tol = 0.011) = delete;

// The y coordinates of the chart's reference lines.
inline std::vector<double> ref_lines(const std::string& chart_markup) {
  std::vector<double> ys;
  for (std::size_t l = chart_markup.find("<line class=\"ref-line\""); l != std::string::npos;
       l = chart_markup.find("<line class=\"ref-line\"", l + 1))
    ys.push_back(attribute(chart_markup, l, "y1"));
  return ys;
}

}  // namespace probe
