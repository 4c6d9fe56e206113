// svg_probe.h: reads back what a chart of the plotting module drew: the data-to-drawing mapping
// as its tick labels state it, the points of each series' lines and markers, its reference
// lines. Tests compare these with the numbers of the files drawn.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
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
  static const std::regex tick(
      "<g class=\"tick\" data-value=\"[^\"]*\"><line x1=\"([-0-9.]+)\" y1=\"([-0-9.]+)\"[^>]*/>"
      "<line[^>]*/><text[^>]*>([^<]*)</text></g>");
  std::vector<std::pair<double, double>> pts;  // value, coordinate
  for (std::sregex_iterator i(part.begin(), part.end(), tick), end; i != end; ++i) {
    const double pos = std::atof((*i)[which == "x" ? 1 : 2].str().c_str());
    pts.push_back({std::atof((*i)[3].str().c_str()), pos});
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
  static const std::regex poly("<polyline[^>]* points=\"([^\"]*)\"");
  static const std::regex pair("([-0-9.]+),([-0-9.]+)");
  for (std::sregex_iterator i(part.begin(), part.end(), poly), end; i != end; ++i) {
    const std::string pts = (*i)[1];
    std::vector<Point> line;
    for (std::sregex_iterator j(pts.begin(), pts.end(), pair); j != end; ++j)
      line.push_back({std::atof((*j)[1].str().c_str()), std::atof((*j)[2].str().c_str())});
    s.lines.push_back(line);
  }
  static const std::regex circle(
      "<circle class=\"marker( hollow)?\" cx=\"([-0-9.]+)\" cy=\"([-0-9.]+)\"");
  for (std::sregex_iterator i(part.begin(), part.end(), circle), end; i != end; ++i)
    s.markers.push_back(
        {std::atof((*i)[2].str().c_str()), std::atof((*i)[3].str().c_str()), (*i)[1].matched});
  return s;
}

// Is (x, y) a vertex of one of the lines (coordinates are written to 0.01)?
inline bool on_line(const Series& s, double x, double y, double tol = 0.011) {
  for (const auto& line : s.lines)
    for (const Point& p : line)
      if (std::fabs(p.x - x) <= tol && std::fabs(p.y - y) <= tol) return true;
  return false;
}

inline const Marker* marker_at(const Series& s, double x, double y, double tol = 0.011) {
  for (const Marker& m : s.markers)
    if (std::fabs(m.x - x) <= tol && std::fabs(m.y - y) <= tol) return &m;
  return nullptr;
}

// The y coordinates of the chart's reference lines.
inline std::vector<double> ref_lines(const std::string& chart_markup) {
  std::vector<double> ys;
  static const std::regex line("<line class=\"ref-line\"[^>]* y1=\"([-0-9.]+)\"");
  for (std::sregex_iterator i(chart_markup.begin(), chart_markup.end(), line), end; i != end; ++i)
    ys.push_back(std::atof((*i)[1].str().c_str()));
  return ys;
}

}  // namespace probe
