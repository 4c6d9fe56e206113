// svg_plot.h: the suite's own small plotting module. Charts of x-y data (axes with nice ticks
// and units, lines, filled and hollow markers, reference lines, a legend, labels at a curve's
// maximum) written as SVG text. The output depends only on the data: coordinates have two
// decimals, numbers never follow the locale, and ids come from the caller, so files can be
// compared and their coordinates read back by tests.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eq::svg {

// Text for XML character data and attribute values: markup characters escaped, control
// characters and bytes that are not UTF-8 replaced, so that any input gives well-formed XML.
std::string xml_escape(std::string_view text);

// `v` with `decimals` digits after the point, "C" style whatever the locale; -0 is "0".
std::string fixed(double v, int decimals);

// The shortest text that reads back as exactly `v` ("9.58", "1e-07").
std::string shortest(double v);

// Tick marks for the range [lo, hi]: a step of 1, 2, 2.5 or 5 times a power of ten giving
// about `target` intervals, and the range widened to whole steps.
struct Ticks {
  double lo = 0, hi = 1, step = 1;
  int decimals = 0;  // enough to tell neighbouring ticks apart
  std::vector<double> values;
};
Ticks nice_ticks(double lo, double hi, int target = 6);

struct Axis {
  std::string label;               // "volume of titrant"
  std::string unit;                // "mL"; shown as "label (unit)"
  std::optional<double> min, max;  // fixed ends; otherwise nice ends around the data
  // Values the automatic range reaches: 0, or the data of a chart whose x range this one shares.
  std::vector<double> include;
  bool symmetric = false;  // the automatic range is [-m, m]
  double pad = 0;          // room added to the automatic range, a fraction of it
  int target_ticks = 6;
};

enum class Marker { none, circle, square };

struct Series {
  std::string name;          // legend text and the data-series attribute
  std::vector<double> x, y;  // a NaN in y breaks the line and hides the marker
  std::string color = "#000000";
  double line_width = 0;  // 0: no line
  std::string dash;       // stroke-dasharray, empty: solid
  Marker marker = Marker::none;
  double marker_radius = 2.5;
  std::vector<bool> hollow;  // per point (empty: all filled); drawn open, in white
  std::string hollow_name;   // legend text of the hollow markers (empty: no entry)
  bool in_legend = true;
  bool label_at_max = false;      // the name written at the curve's highest point
  bool subscript_digits = false;  // the name is a formula: digits set as subscripts
};

// A horizontal line across the plot area at y (a zero line).
struct RefLine {
  double y = 0;
  std::string color = "#000000";
  double width = 1;
  std::string dash;
};

enum class LegendPlace { none, inside, right };

struct Chart {
  std::string id;  // unique in the page; prefixes the clip path's id
  std::string title;
  Axis x, y;
  std::vector<Series> series;
  std::vector<RefLine> ref_lines;
  LegendPlace legend = LegendPlace::inside;
  double width = 680, height = 360;  // the chart's box in the drawing, user units (CSS px)
  double font_size = 12;
  // Least left margin of the plot area (more when the y labels need it); charts stacked with
  // the same margin and width share their x mapping.
  double left_margin = 40;
  double right_margin = 14;  // a legend at the right adds its own width
};

// Where a chart's plot area lies in the drawing and how data map onto it.
struct Frame {
  double left = 0, top = 0, width = 0, height = 0;
  Ticks x, y;
  double px(double x_value) const;
  double py(double y_value) const;
};

// A drawing of charts stacked or placed side by side: one SVG element.
class Drawing {
 public:
  Drawing(double width, double height) : width_(width), height_(height) {}

  // Draws `chart` with its box's top left corner at (x, y); returns its frame.
  Frame add(const Chart& chart, double x, double y);

  // The <svg> element: `standalone` adds the XML declaration and a white background, for a
  // file of its own; inline it is sized to the width of its container.
  std::string str(bool standalone, const std::string& title = "") const;

  double width() const { return width_; }
  double height() const { return height_; }

 private:
  double width_, height_;
  std::string body_;
};

// The frame `chart` gets when drawn at (x, y), without drawing it.
Frame layout(const Chart& chart, double x = 0, double y = 0);

// The left margin `chart` gets: its own, or more where its y tick labels need it. Charts stacked
// with the largest of their margins line up.
double needed_left_margin(const Chart& chart);

// Okabe and Ito's colours, which stay apart for colour-blind readers and in grey print; the
// k-th colour, cycling, and a dash pattern once the colours are used up.
std::string palette_color(std::size_t k);
std::string palette_dash(std::size_t k);

}  // namespace eq::svg
