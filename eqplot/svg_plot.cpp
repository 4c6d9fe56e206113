// svg_plot.cpp: charts as SVG text: layout of a chart's box, ticks, clipping of lines to the
// plot area, markers, legend and labels.
#include "svg_plot.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace eq::svg {

namespace {

// Set as the font-family of every SVG root. The text width estimates below assume a sans face like
// these.
constexpr const char* font_family = "DejaVu Sans, Liberation Sans, Arial, Helvetica, sans-serif";

// Two decimals without trailing zeros: enough for a screen or a 600 dpi printer.
void append_coord(std::string& out, double v) {
  // -0.004 prints as -0.00 and ends as 0 further down. The 48-byte buffer holds any value up to
  // the 1e15 cap with its two decimals.
  char buf[48];
  // Beyond any drawing's size only a clipped-away value can come here; keep it short anyway.
  if (!std::isfinite(v) || std::fabs(v) > 1e15) v = 0;
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
  char* end = r.ptr;
  while (end[-1] == '0') --end;
  if (end[-1] == '.') --end;
  // A tiny negative value rounds to -0.00 and is trimmed to -0; it is written as 0, so equal
  // points compare equal as text in series_lines.
  if (end - buf == 2 && buf[0] == '-' && buf[1] == '0') {
    out += '0';
    return;
  }
  out.append(buf, end);
}

// The same text as append_coord, as a new string, for building attributes by concatenation.
std::string coord(double v) {
  std::string s;
  append_coord(s, v);
  return s;
}

// A rough width of `chars` characters of sans text: digits and most letters are near 0.6 em.
double text_width(double chars, double font_size) { return chars * 0.6 * font_size; }

// One stretch of a label, either on the baseline or lowered as a subscript.
struct Run {
  std::string text;
  bool sub;
};

// A formula split into normal text and subscripts: the digits that follow a letter or a
// closing bracket ("Cu2(OH)2" gives Cu, 2, (OH), 2).
std::vector<Run> formula_runs(const std::string& name) {
  // A digit extends an open subscript run, so Cu12 gives Cu and 12. It opens a run only after a
  // letter, ) or ]; a leading digit, or one after a space or +, stays plain. Each change between
  // plain and lowered starts a new run.
  std::vector<Run> runs;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    const bool digit = c >= '0' && c <= '9';
    bool sub = false;
    if (digit) {
      if (!runs.empty() && runs.back().sub) {
        sub = true;
      } else if (i > 0) {
        const char p = name[i - 1];
        sub = (p >= 'A' && p <= 'Z') || (p >= 'a' && p <= 'z') || p == ')' || p == ']';
      }
    }
    if (runs.empty() || runs.back().sub != sub) runs.push_back({"", sub});
    runs.back().text += c;
  }
  return runs;
}

double label_chars(const std::string& text, bool formula) {
  if (!formula) return static_cast<double>(text.size());
  double n = 0;
  for (const Run& r : formula_runs(text))
    n += static_cast<double>(r.text.size()) * (r.sub ? 0.75 : 1.0);
  return n;
}

// The content of a <text> element: escaped text, or a formula with its digits lowered and
// smaller.
std::string text_content(const std::string& text, bool formula, double font_size) {
  // Plain text is only escaped. In a formula each subscript tspan moves down by 0.3 font size with
  // dy, which is relative and stays in force, so the next plain run moves back up by the same
  // amount. A formula that ends in a subscript needs no return.
  if (!formula) return xml_escape(text);
  std::string out;
  const std::string shift = coord(0.3 * font_size);
  bool lowered = false;
  for (const Run& r : formula_runs(text)) {
    if (r.sub) {
      // The smaller size is set on the subscript tspan only; the plain tspan after it has no
      // font-size and so returns to the text's own size.
      out += "<tspan dy=\"" + shift + "\" font-size=\"" + coord(0.75 * font_size) + "\">" +
             xml_escape(r.text) + "</tspan>";
      lowered = true;
    } else if (lowered) {
      out += "<tspan dy=\"-" + shift + "\">" + xml_escape(r.text) + "</tspan>";
      lowered = false;
    } else {
      out += xml_escape(r.text);
    }
  }
  return out;
}

// The unit goes in brackets after the label, as in residual (pH); there are no brackets when the
// unit is empty.
std::string axis_title(const Axis& a) {
  return a.unit.empty() ? a.label : a.label + " (" + a.unit + ")";
}

bool finite_point(double x, double y) { return std::isfinite(x) && std::isfinite(y); }

// The automatic or fixed range of one axis over the values given.
Ticks axis_ticks(const Axis& a, const std::vector<const std::vector<double>*>& data,
                 const std::vector<double>& extra) {
  // lo and hi start at +inf and -inf, so the first value sets both. NaN and infinities in the data
  // and in include are skipped; extra values (reference line heights) are taken as they are.
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  for (const auto* v : data)
    for (double d : *v)
      if (std::isfinite(d)) lo = std::min(lo, d), hi = std::max(hi, d);
  for (double d : extra) lo = std::min(lo, d), hi = std::max(hi, d);
  for (double d : a.include)
    if (std::isfinite(d)) lo = std::min(lo, d), hi = std::max(hi, d);
  // No finite value at all leaves lo above hi, and the axis then spans 0 to 1.
  if (!(lo <= hi)) lo = 0, hi = 1;
  if (a.symmetric) {
    // A symmetric axis is centred on zero: residuals from -0.03 to 0.02 become -0.03 to 0.03.
    const double m = std::max(std::fabs(lo), std::fabs(hi));
    lo = -m, hi = m;
  }
  // pad widens both ends by a fraction of the range. With pad 0.05, -0.03 to 0.03 becomes -0.033
  // to 0.033, which nice_ticks with a target of 4 rounds out to -0.04 to 0.04 in steps of 0.02.
  const double room = a.pad * (hi - lo);
  lo -= room, hi += room;
  // A fixed min or max overrides both the data and the padding; the ticks are still chosen for the
  // resulting range.
  if (a.min) lo = *a.min;
  if (a.max) hi = *a.max;
  Ticks t = nice_ticks(lo, hi, a.target_ticks);
  if (a.min || a.max) {
    // Fixed ends stay where they are; only the ticks inside them are kept.
    const double flo = a.min ? *a.min : t.lo, fhi = a.max ? *a.max : t.hi;
    std::vector<double> kept;
    // eps keeps a tick that lies on a fixed end even when k times step comes out a hair beyond it.
    const double eps = 1e-9 * t.step;
    for (double v : t.values)
      if (v >= flo - eps && v <= fhi + eps) kept.push_back(v);
    t.values = kept;
    t.lo = flo, t.hi = fhi;
    // A fixed bottom at or above the top would make px or py divide by zero, so the top is moved
    // one unit above the bottom.
    if (!(t.lo < t.hi)) t.hi = t.lo + 1;
  }
  return t;
}

// An axis-aligned rectangle in drawing coordinates, with y growing downward. overlaps compares
// strictly, so boxes that only touch along an edge do not overlap.
struct Box {
  double x0, y0, x1, y1;
  bool overlaps(const Box& b) const { return x0 < b.x1 && b.x0 < x1 && y0 < b.y1 && b.y0 < y1; }
};

// Clips the segment (x0,y0)-(x1,y1) to `b` (Liang and Barsky); false when nothing is left.
bool clip(const Box& b, double& x0, double& y0, double& x1, double& y1) {
  // t0 and t1 are the parameters along the segment where it enters and leaves the box, starting
  // from the whole segment, 0 to 1. For each edge, p is the rate toward its outside and q the
  // start's distance inside it.
  double t0 = 0, t1 = 1;
  const double dx = x1 - x0, dy = y1 - y0;
  const std::array<double, 4> p = {-dx, dx, -dy, dy};
  const std::array<double, 4> q = {x0 - b.x0, b.x1 - x0, y0 - b.y0, b.y1 - y0};
  for (std::size_t i = 0; i < 4; ++i) {
    // A segment parallel to this edge lies wholly outside when its start is outside (q < 0);
    // otherwise this edge does not limit it.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
    } else {
      const double r = q[i] / p[i];
      // p < 0 means the segment enters across this edge, which raises t0; p > 0 means it leaves,
      // which lowers t1. Once t0 would pass t1, nothing remains.
      if (p[i] < 0) {
        if (r > t1) return false;
        t0 = std::max(t0, r);
      } else {
        if (r < t0) return false;
        t1 = std::min(t1, r);
      }
    }
  }
  // The start is copied first, because x0 and y0 are overwritten before the end is computed from
  // them. Box 0..10 and the segment (-5,5) to (5,5) give t0 = 0.5 and the result (0,5) to (5,5).
  const double ax = x0, ay = y0;
  x0 = ax + t0 * dx, y0 = ay + t0 * dy;
  x1 = ax + t1 * dx, y1 = ay + t1 * dy;
  return true;
}

// The layout geometry works out for one chart: the plot frame with its ticks, the title baseline
// (0 without a title) and the width kept free on the right for a legend.
struct Geometry {
  Frame frame;
  double title_y = 0;
  double legend_width = 0;
};

struct LegendEntry {
  // Points into the chart's series vector, so an entry is valid only while that chart lives
  // unchanged.
  const Series* series;
  bool hollow;  // the entry of the series' hollow markers
};

// One entry per series shown in the legend, in series order. A second entry follows for its hollow
// markers when a hollow_name is set and at least one point is actually hollow.
std::vector<LegendEntry> legend_entries(const Chart& c) {
  std::vector<LegendEntry> out;
  for (const Series& s : c.series) {
    if (!s.in_legend) continue;
    out.push_back({&s, false});
    if (!s.hollow_name.empty() &&
        std::find(s.hollow.begin(), s.hollow.end(), true) != s.hollow.end())
      out.push_back({&s, true});
  }
  return out;
}

// Each entry needs 30 px for its sample (a 22 px line) and gap, plus its text. Hollow entries are
// measured as plain text, as draw_legend writes them. 12 px of padding is added; no entries give
// 0, so no room is reserved.
double legend_width(const Chart& c) {
  double w = 0;
  for (const LegendEntry& e : legend_entries(c)) {
    const std::string& name = e.hollow ? e.series->hollow_name : e.series->name;
    w = std::max(w, 30 + text_width(label_chars(name, !e.hollow && e.series->subscript_digits),
                                    c.font_size));
  }
  return w > 0 ? w + 12 : 0;
}

// The estimated width of the longest tick label as printed with the axis' decimals; -0.04, for
// example, counts five characters.
double widest_tick_label(const Ticks& t, double fs) {
  double w = 0;
  for (double v : t.values)
    w = std::max(w, text_width(static_cast<double>(fixed(v, t.decimals).size()), fs));
  return w;
}

// Room left of the plot area for the y tick marks, their labels and the rotated axis label.
double y_label_room(const Ticks& t, double fs) { return 8 + widest_tick_label(t, fs) + 2.2 * fs; }

// Lays out one chart placed at (ox, oy). The top keeps a band of 0.8 font size, or 2.2 with a
// title, and the bottom keeps 2.9 font sizes plus 8 px for x ticks, labels and axis label. The
// left takes the larger of left_margin and the y label room; the right gives up the legend's width
// plus 8 px when the legend goes there.
Geometry geometry(const Chart& c, double ox, double oy) {
  Geometry g;
  const double fs = c.font_size;
  double top = oy + 0.8 * fs;
  if (!c.title.empty()) {
    g.title_y = oy + 1.2 * fs;
    top = oy + 2.2 * fs;
  }
  const double bottom = oy + c.height - (2.9 * fs + 8);
  std::vector<const std::vector<double>*> xs, ys;
  for (const Series& s : c.series) xs.push_back(&s.x), ys.push_back(&s.y);
  std::vector<double> ref;
  // Reference line heights join the y data, so a line at 0 keeps zero inside the y range.
  for (const RefLine& r : c.ref_lines) ref.push_back(r.y);
  g.frame.x = axis_ticks(c.x, xs, {});
  g.frame.y = axis_ticks(c.y, ys, ref);
  g.legend_width = c.legend == LegendPlace::right ? legend_width(c) : 0;
  // The y ticks are worked out before left is chosen, because their label widths set the room on
  // the left.
  const double left = ox + std::max(c.left_margin, y_label_room(g.frame.y, fs));
  const double right =
      ox + c.width - c.right_margin - (g.legend_width > 0 ? g.legend_width + 8 : 0);
  g.frame.left = left;
  g.frame.top = top;
  // Width and height never drop below 10 px, so even a crowded chart maps values without a zero or
  // negative size.
  g.frame.width = std::max(10.0, right - left);
  g.frame.height = std::max(10.0, bottom - top);
  return g;
}

// A hollow marker is filled white with the series colour as its outline; a series with
// Marker::none gets nothing here.
void marker(std::string& out, const Series& s, double x, double y, bool hollow) {
  const std::string fill = hollow ? "#ffffff" : s.color;
  if (s.marker == Marker::circle) {
    out += "<circle class=\"marker" + std::string(hollow ? " hollow" : "") + "\" cx=\"" + coord(x) +
           "\" cy=\"" + coord(y) + "\" r=\"" + coord(s.marker_radius) + "\" fill=\"" + fill +
           "\" stroke=\"" + s.color + "\" stroke-width=\"1\"/>";
  } else if (s.marker == Marker::square) {
    const double r = s.marker_radius;
    out += "<rect class=\"marker" + std::string(hollow ? " hollow" : "") + "\" x=\"" +
           coord(x - r) + "\" y=\"" + coord(y - r) + "\" width=\"" + coord(2 * r) + "\" height=\"" +
           coord(2 * r) + "\" fill=\"" + fill + "\" stroke=\"" + s.color +
           "\" stroke-width=\"1\"/>";
  }
}

// Attributes for an unfilled stroke; an empty dash gives a solid line.
std::string stroke_attrs(const std::string& color, double width, const std::string& dash) {
  std::string a = " fill=\"none\" stroke=\"" + color + "\" stroke-width=\"" + coord(width) + "\"";
  if (!dash.empty()) a += " stroke-dasharray=\"" + dash + "\"";
  return a;
}

// The lines of a series, clipped to the plot area: one polyline per visible stretch.
void series_lines(std::string& out, const Series& s, const Frame& f) {
  // The plot frame in drawing coordinates, the box that every segment is clipped to.
  const Box area{f.left, f.top, f.left + f.width, f.top + f.height};
  const std::string head = "<polyline" + stroke_attrs(s.color, s.line_width, s.dash) +
                           " stroke-linejoin=\"round\" points=\"";
  std::string pts, start, end;  // the points of the line so far; the start of a segment; its end
  int count = 0;
  // flush writes the gathered points as one polyline only when they hold at least two, then starts
  // afresh.
  auto flush = [&] {
    if (count >= 2) out.append(head).append(pts).append("\"/>");
    pts.clear();
    count = 0;
  };
  const std::size_t n = std::min(s.x.size(), s.y.size());
  for (std::size_t i = 0; i + 1 < n; ++i) {
    // A NaN or infinite point at either end drops the segment and ends the current polyline, so an
    // unsolved stretch leaves a gap instead of a line across it.
    if (!finite_point(s.x[i], s.y[i]) || !finite_point(s.x[i + 1], s.y[i + 1])) {
      flush();
      continue;
    }
    double x0 = f.px(s.x[i]), y0 = f.py(s.y[i]), x1 = f.px(s.x[i + 1]), y1 = f.py(s.y[i + 1]);
    // A segment wholly outside the plot area also ends the polyline.
    if (!clip(area, x0, y0, x1, y1)) {
      flush();
      continue;
    }
    // start and end are compared as printed text with two decimals. A segment joins the polyline
    // only if its start prints exactly like the previous end; for unclipped neighbours the shared
    // point prints the same both times.
    start.clear();
    append_coord(start, x0);
    start += ',';
    append_coord(start, y0);
    // A segment that does not start where the last one ended (it was clipped) starts a line.
    if (count == 0 || start != end) {
      flush();
      pts = start;
      count = 1;
    }
    end.clear();
    append_coord(end, x1);
    end += ',';
    append_coord(end, y1);
    // Each segment adds only its end, because its start is already there as the previous end.
    pts.append(" ").append(end);
    ++count;
  }
  flush();
}

// Compares data values, not pixels, with a tolerance of a billionth of each axis range, so a point
// exactly at an axis end survives rounding. Markers and maximum labels outside these ranges are
// left out rather than clipped.
bool inside(const Frame& f, double x, double y) {
  const double ex = 1e-9 * (f.x.hi - f.x.lo), ey = 1e-9 * (f.y.hi - f.y.lo);
  return x >= f.x.lo - ex && x <= f.x.hi + ex && y >= f.y.lo - ey && y <= f.y.hi + ey;
}

// Series with a line get a 22 px line sample with the marker at its middle; the hollow entry shows
// only a hollow marker.
void legend_sample(std::string& out, const Series& s, bool hollow, double x, double y) {
  if (s.line_width > 0 && !hollow)
    out += "<line x1=\"" + coord(x) + "\" y1=\"" + coord(y) + "\" x2=\"" + coord(x + 22) +
           "\" y2=\"" + coord(y) + "\"" + stroke_attrs(s.color, s.line_width, s.dash) + "/>";
  if (s.marker != Marker::none) marker(out, s, x + 11, y, hollow);
}

// How many drawn points of the chart fall into `b`: the legend goes where this is least.
int crowding(const Chart& c, const Frame& f, const Box& b) {
  // Each finite point inside the box counts once, and each line segment that touches the box
  // counts once more, however long it is. A corner crossed by a dense curve therefore scores high
  // even without markers.
  int n = 0;
  for (const Series& s : c.series) {
    const std::size_t m = std::min(s.x.size(), s.y.size());
    for (std::size_t i = 0; i < m; ++i) {
      if (!finite_point(s.x[i], s.y[i])) continue;
      const double x = f.px(s.x[i]), y = f.py(s.y[i]);
      if (x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1) ++n;
      // Lines also cross the box between their points.
      if (s.line_width > 0 && i + 1 < m && finite_point(s.x[i + 1], s.y[i + 1])) {
        const double x1 = f.px(s.x[i + 1]), y1 = f.py(s.y[i + 1]);
        double a0 = x, b0 = y, a1 = x1, b1 = y1;
        if (clip(b, a0, b0, a1, b1)) ++n;
      }
    }
  }
  return n;
}

// Drawn last in the chart, so it lies over the data. On the right it stands 10 px beside the
// frame; otherwise it goes into the frame corner that crowding finds emptiest.
void draw_legend(std::string& out, const Chart& c, const Geometry& g) {
  const std::vector<LegendEntry> entries = legend_entries(c);
  if (entries.empty() || c.legend == LegendPlace::none) return;
  const double fs = c.font_size, row = 1.4 * fs;
  // Each entry takes 1.4 font sizes, plus 0.6 font size of padding: three entries at size 12 make
  // 57.6 px.
  const double w = legend_width(c), h = row * static_cast<double>(entries.size()) + 0.6 * fs;
  const Frame& f = g.frame;
  double x = f.left, y = f.top;
  if (c.legend == LegendPlace::right) {
    x = f.left + f.width + 10;
    y = f.top;
  } else {
    const double pad = 6;
    const std::array<std::array<double, 2>, 4> corners = {{
        {f.left + pad, f.top + pad},                               // top left
        {f.left + f.width - pad - w, f.top + pad},                 // top right
        {f.left + f.width - pad - w, f.top + f.height - pad - h},  // bottom right
        {f.left + pad, f.top + f.height - pad - h},                // bottom left
    }};
    int best = -1;
    for (const auto& k : corners) {
      const int n = crowding(c, f, {k[0], k[1], k[0] + w, k[1] + h});
      // Corners are tried in the order listed, and only a strictly smaller count replaces the
      // choice, so ties go to the earlier corner, top left first.
      if (best < 0 || n < best) best = n, x = k[0], y = k[1];
    }
  }
  out += "<g class=\"legend\"><rect x=\"" + coord(x) + "\" y=\"" + coord(y) + "\" width=\"" +
         coord(w) + "\" height=\"" + coord(h) +
         "\" fill=\"#ffffff\" fill-opacity=\"0.9\" stroke=\"#999999\" stroke-width=\"0.5\"/>";
  // The first baseline sits 0.3 font size plus 0.7 of a row below the box top; later rows follow
  // one row apart.
  double ry = y + 0.3 * fs + 0.7 * row;
  for (const LegendEntry& e : entries) {
    const Series& s = *e.series;
    const std::string& name = e.hollow ? s.hollow_name : s.name;
    // The sample is drawn 0.35 font size above the baseline, about the middle of the text's
    // height.
    legend_sample(out, s, e.hollow, x + 6, ry - 0.35 * fs);
    out += "<text x=\"" + coord(x + 34) + "\" y=\"" + coord(ry) + "\">" +
           text_content(name, !e.hollow && s.subscript_digits, fs) + "</text>";
    ry += row;
  }
  out += "</g>";
}

// Labels at each marked curve's highest point, kept inside the plot area and off each other.
void draw_max_labels(std::string& out, const Chart& c, const Frame& f) {
  // Labels are placed in series order; each one avoids the boxes of the labels placed before it,
  // not markers or lines.
  const double fs = c.font_size;
  std::vector<Box> placed;
  for (const Series& s : c.series) {
    if (!s.label_at_max) continue;
    // best starts at s.y.size(), meaning none found; among equal maxima the first point is kept.
    std::size_t best = s.y.size();
    const std::size_t n = std::min(s.x.size(), s.y.size());
    for (std::size_t i = 0; i < n; ++i)
      if (finite_point(s.x[i], s.y[i]) && inside(f, s.x[i], s.y[i]) &&
          (best == s.y.size() || s.y[i] > s.y[best]))
        best = i;
    // A curve that stays on the floor is named by the legend alone: its label would only
    // crowd the axis.
    if (best == s.y.size() || s.y[best] < f.y.lo + 0.02 * (f.y.hi - f.y.lo)) continue;
    const double px = f.px(s.x[best]), py = f.py(s.y[best]);
    const double w = text_width(label_chars(s.name, s.subscript_digits), fs) + 2;
    // x is clamped so the label's box stays 2 px inside the frame's left and right sides.
    double x = std::clamp(px, f.left + w / 2 + 2, f.left + f.width - w / 2 - 2);
    // Above the maximum when there is room, else below it.
    double base = py - 5;
    // Above means a baseline 5 px over the point. When the text would reach past the frame top,
    // the label goes one font size plus 4 px below the point instead.
    if (base - fs < f.top) base = py + fs + 4;
    // Off the labels placed before: the nearest free place a line or two up or down, or where
    // it was when there is none.
    const Box at{x - w / 2, base - fs, x + w / 2, base + 0.3 * fs};
    // A place is free when it overlaps no label placed so far and lies vertically within the
    // frame.
    auto free = [&](const Box& b) {
      for (const Box& p : placed)
        if (p.overlaps(b)) return false;
      return b.y0 >= f.top && b.y1 <= f.top + f.height;
    };
    Box b = at;
    for (int tries = 0; tries < 4 && !free(b); ++tries) {
      // The four tries move the box by -1.1, +1.1, -2.2 and +2.2 font sizes, each from the first
      // place; a negative shift is upward.
      const double shift = (tries % 2 == 0 ? -1 : 1) * (tries / 2 + 1) * 1.1 * fs;
      b = at;
      b.y0 += shift, b.y1 += shift;
    }
    // With no free place the label stays where it first was, even if it overlaps.
    if (!free(b)) b = at;
    // The baseline moves by the same shift as the box.
    base += b.y0 - at.y0;
    placed.push_back(b);
    // A 3 px white stroke painted under the fill gives the label a halo, so it stays readable over
    // gridlines and curves.
    out += "<text class=\"curve-label\" data-series=\"" + xml_escape(s.name) + "\" x=\"" +
           coord(x) + "\" y=\"" + coord(base) +
           "\" text-anchor=\"middle\" font-weight=\"bold\" fill=\"" + s.color +
           "\" stroke=\"#ffffff\" stroke-width=\"3\" paint-order=\"stroke\">" +
           text_content(s.name, s.subscript_digits, fs) + "</text>";
  }
}

}  // namespace

// Markup characters become entities, tab, newline and CR become spaces, and other control
// characters and DEL become ?. The result fits into text and into double- or single-quoted
// attributes. Bytes from 0x80 up are checked as UTF-8 below.
std::string xml_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        case '\t':
        case '\n':
        case '\r': out += ' '; break;
        default: out += c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c);
      }
      ++i;
      continue;
    }
    // A UTF-8 sequence passes whole; anything else is one replacement character per byte.
    int len = c >= 0xf0 && c <= 0xf4 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 && c < 0xe0 ? 2 : 0;
    // A sequence cut off by the end of the text fails here.
    bool ok = len > 0 && i + static_cast<std::size_t>(len) <= text.size();
    // The lead byte keeps 5, 4 or 3 payload bits by length, and each continuation adds 6 more;
    // with length 0 the value is never used.
    std::uint32_t cp = len == 2 ? c & 0x1f : len == 3 ? c & 0x0f : c & 0x07;
    for (int k = 1; ok && k < len; ++k) {
      const auto d = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      // Each following byte must have the form 10xxxxxx; the loop stops at the first one that does
      // not.
      ok = (d & 0xc0) == 0x80;
      cp = (cp << 6) | (d & 0x3f);
    }
    // Overlong forms, surrogates and code points beyond U+10FFFF are not characters.
    ok = ok && !(len == 3 && (cp < 0x800 || (cp >= 0xd800 && cp <= 0xdfff))) &&
         !(len == 4 && (cp < 0x10000 || cp > 0x10ffff)) && cp != 0xfffe && cp != 0xffff;
    if (ok) {
      out.append(text.substr(i, static_cast<std::size_t>(len)));
      i += static_cast<std::size_t>(len);
    } else {
      out += "\xef\xbf\xbd";
      // Only the bad byte is consumed, so the bytes after it are tested afresh: 0xc3 followed by A
      // gives one replacement character and then A.
      ++i;
    }
  }
  return out;
}

// Non-finite values and a failed conversion give 0. Fixed notation of a double near 1e308 needs
// over 300 digits, hence the large buffer.
std::string fixed(double v, int decimals) {
  if (!std::isfinite(v)) return "0";
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  if (r.ec != std::errc()) return "0";
  std::string s(buf, r.ptr);
  // A value that rounds to zero, such as -0.004 at two decimals giving -0.00, loses its minus
  // sign, so no label shows -0.00.
  if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

// The shortest text that reads back as the same double, such as 0.1 rather than
// 0.10000000000000001; it fills the data-value attributes.
std::string shortest(double v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return r.ec == std::errc() ? std::string(buf, r.ptr) : "0";
}

// Chooses a step of 1, 2, 2.5 or 5 times a power of ten that gives about target intervals, then
// widens lo and hi outward to multiples of it. From 2 to 12 with target 5: raw 2, step 2, ticks 2,
// 4 up to 12, with 0 decimals.
Ticks nice_ticks(double lo, double hi, int target) {
  Ticks t;
  if (!std::isfinite(lo) || !std::isfinite(hi)) lo = 0, hi = 1;
  // Reversed ends are swapped rather than rejected.
  if (hi < lo) std::swap(lo, hi);
  // Far beyond any chemistry, but the width of the range must stay a number.
  lo = std::clamp(lo, -1e300, 1e300), hi = std::clamp(hi, -1e300, 1e300);
  // A zero-width range is widened by a tenth of |lo| each way, or by 1 when lo is 0: 7 to 7
  // becomes 6.3 to 7.7.
  if (hi - lo < 1e-12 * std::max(1.0, std::fabs(lo))) {
    const double d = lo == 0 ? 1 : std::fabs(lo) * 0.1;
    lo -= d, hi += d;
  }
  // At least two intervals, so a target of 0 or less cannot divide by zero.
  target = std::max(target, 2);
  const double raw = (hi - lo) / target;
  const int e = static_cast<int>(std::floor(std::log10(raw)));
  const double mag = std::pow(10.0, e);
  double m = 10;
  for (double c : {1.0, 2.0, 2.5, 5.0}) {
    // The tolerance lets a raw step that equals a candidate up to rounding take that candidate
    // instead of the next one.
    if (c * mag >= raw * (1 - 1e-9)) {
      m = c;
      break;
    }
  }
  int exp10 = e;
  // When no candidate reaches raw, the step becomes 1 of the next decade: raw 6 gives 10.
  if (m == 10) m = 1, exp10 = e + 1;
  t.step = m * std::pow(10.0, exp10);
  // Decimals follow the step's exponent, with one more for 2.5: a step of 0.25 prints 2 decimals,
  // 0.02 prints 2 and 20 prints 0.
  t.decimals = std::max(0, -exp10 + (m == 2.5 ? 1 : 0));
  // The 1e-9 nudges keep an end that already sits on a multiple of the step from moving out by a
  // whole step through rounding.
  const double k0 = std::floor(lo / t.step + 1e-9), k1 = std::ceil(hi / t.step - 1e-9);
  t.lo = k0 * t.step;
  t.hi = k1 * t.step;
  // The range is at least a millionth of a millionth of its ends' size (widened above), so
  // k0 and k1 are far below the integers a double holds exactly.
  for (double k = k0; k <= k1 + 0.5 && t.values.size() < 1000; k += 1) {
    double v = k * t.step;
    // Ticks near zero are snapped to exactly 0, so 0 prints without a sign and its data-value
    // reads 0.
    if (std::fabs(v) < 1e-9 * t.step) v = 0;
    t.values.push_back(v);
  }
  return t;
}

// A linear map from the x tick range to pixels: x.lo lands at left, x.hi at left + width.
double Frame::px(double v) const { return left + (v - x.lo) / (x.hi - x.lo) * width; }
// y is flipped because SVG y grows downward: y.lo maps to the frame's bottom edge and y.hi to its
// top.
double Frame::py(double v) const { return top + height - (v - y.lo) / (y.hi - y.lo) * height; }

// Runs the same layout as add without drawing, for a caller that needs the frame of a chart placed
// at (x, y).
Frame layout(const Chart& chart, double x, double y) { return geometry(chart, x, y).frame; }

// Lays the chart out at the origin only to get its y ticks, since the label room depends on those
// and the font size, not on where the chart sits. Giving both of two charts the larger result, as
// the titration figure does, aligns their frames.
double needed_left_margin(const Chart& chart) {
  return std::max(chart.left_margin, y_label_room(geometry(chart, 0, 0).frame.y, chart.font_size));
}

std::string palette_color(std::size_t k) {
  // Okabe-Ito without its yellow, which vanishes on white paper, and with black last.
  static const std::array<const char*, 7> colors = {"#0072B2", "#D55E00", "#009E73", "#CC79A7",
                                                    "#E69F00", "#56B4E9", "#000000"};
  // k wraps around the seven colours, so the eighth series repeats the first colour.
  return colors[k % colors.size()];
}

std::string palette_dash(std::size_t k) {
  static const std::array<const char*, 4> dashes = {"", "6 3", "2 2", "8 3 2 3"};
  // The dash changes only every seven indices, in step with the seven colours: 0 to 6 are solid, 7
  // to 13 dashed 6 3, and so on, repeating after 28.
  return dashes[(k / 7) % dashes.size()];
}

// Lays the chart out at (ox, oy) and appends it to the body in paint order: white plot background,
// x and then y grid and ticks, reference lines, each series' lines and then markers, the black
// frame, curve labels, and last the legend. Each later part lies over the earlier ones. Returns
// the frame it used.
Frame Drawing::add(const Chart& c, double ox, double oy) {
  const Geometry g = geometry(c, ox, oy);
  const Frame& f = g.frame;
  const double fs = c.font_size;
  std::string& out = body_;
  // font-size on the group applies to every text in the chart; the chart id is escaped like any
  // other attribute.
  out += "<g class=\"chart\" id=\"" + xml_escape(c.id) + "\" font-size=\"" + coord(fs) + "\">\n";
  if (!c.title.empty())
    out += "<text class=\"chart-title\" x=\"" + coord(f.left) + "\" y=\"" + coord(g.title_y) +
           "\" font-weight=\"bold\">" + xml_escape(c.title) + "</text>\n";
  out += "<rect x=\"" + coord(f.left) + "\" y=\"" + coord(f.top) + "\" width=\"" + coord(f.width) +
         "\" height=\"" + coord(f.height) + "\" fill=\"#ffffff\"/>\n";

  // Grid, ticks and tick labels.
  const double bottom = f.top + f.height, right = f.left + f.width;
  out += "<g class=\"axis\" data-axis=\"x\">";
  // Each x tick gets a light gridline across the plot, a 5 px mark below it and its label centred
  // 1.05 font sizes lower.
  for (double v : f.x.values) {
    const double x = f.px(v);
    out += "<g class=\"tick\" data-value=\"" + shortest(v) + "\"><line x1=\"" + coord(x) +
           "\" y1=\"" + coord(f.top) + "\" x2=\"" + coord(x) + "\" y2=\"" + coord(bottom) +
           "\" stroke=\"#dddddd\" stroke-width=\"0.6\"/><line x1=\"" + coord(x) + "\" y1=\"" +
           coord(bottom) + "\" x2=\"" + coord(x) + "\" y2=\"" + coord(bottom + 5) +
           "\" stroke=\"#000000\"/><text x=\"" + coord(x) + "\" y=\"" +
           coord(bottom + 5 + 1.05 * fs) + "\" text-anchor=\"middle\">" + fixed(v, f.x.decimals) +
           "</text></g>";
  }
  out += "<text class=\"axis-label\" x=\"" + coord(f.left + f.width / 2) + "\" y=\"" +
         coord(bottom + 5 + 2.4 * fs) + "\" text-anchor=\"middle\">" + xml_escape(axis_title(c.x)) +
         "</text></g>\n";
  out += "<g class=\"axis\" data-axis=\"y\">";
  for (double v : f.y.values) {
    const double y = f.py(v);
    // Labels use the decimals nice_ticks chose for the step, so all labels on an axis show the
    // same number of digits.
    const std::string label = fixed(v, f.y.decimals);
    out += "<g class=\"tick\" data-value=\"" + shortest(v) + "\"><line x1=\"" + coord(f.left) +
           "\" y1=\"" + coord(y) + "\" x2=\"" + coord(right) + "\" y2=\"" + coord(y) +
           "\" stroke=\"#dddddd\" stroke-width=\"0.6\"/><line x1=\"" + coord(f.left - 5) +
           "\" y1=\"" + coord(y) + "\" x2=\"" + coord(f.left) + "\" y2=\"" + coord(y) +
           "\" stroke=\"#000000\"/><text x=\"" + coord(f.left - 8) + "\" y=\"" +
           coord(y + 0.35 * fs) + "\" text-anchor=\"end\">" + label + "</text></g>";
  }
  // The rotated label's glyphs lie left of its baseline.
  const double ly = f.top + f.height / 2, lx = f.left - 8 - widest_tick_label(f.y, fs) - 0.5 * fs;
  out += "<text class=\"axis-label\" x=\"" + coord(lx) + "\" y=\"" + coord(ly) +
         "\" text-anchor=\"middle\" transform=\"rotate(-90 " + coord(lx) + " " + coord(ly) +
         ")\">" + xml_escape(axis_title(c.y)) + "</text></g>\n";

  for (const RefLine& r : c.ref_lines) {
    // A reference line outside the y range, or at NaN, is not drawn at all.
    if (!(r.y >= f.y.lo && r.y <= f.y.hi)) continue;
    const double y = f.py(r.y);
    out += "<line class=\"ref-line\" data-y=\"" + shortest(r.y) + "\" x1=\"" + coord(f.left) +
           "\" y1=\"" + coord(y) + "\" x2=\"" + coord(right) + "\" y2=\"" + coord(y) + "\"" +
           stroke_attrs(r.color, r.width, r.dash) + "/>\n";
  }
  for (const Series& s : c.series) {
    out += "<g class=\"series\" data-series=\"" + xml_escape(s.name) + "\">";
    // Lines are drawn before markers, so markers cover the lines of their own series.
    if (s.line_width > 0) series_lines(out, s, f);
    if (s.marker != Marker::none) {
      const std::size_t n = std::min(s.x.size(), s.y.size());
      for (std::size_t i = 0; i < n; ++i)
        if (finite_point(s.x[i], s.y[i]) && inside(f, s.x[i], s.y[i]))
          marker(out, s, f.px(s.x[i]), f.py(s.y[i]), i < s.hollow.size() && s.hollow[i]);
    }
    out += "</g>\n";
  }
  // The frame is drawn after the series, so clipped lines end under its edge.
  out += "<rect class=\"frame\" x=\"" + coord(f.left) + "\" y=\"" + coord(f.top) + "\" width=\"" +
         coord(f.width) + "\" height=\"" + coord(f.height) +
         "\" fill=\"none\" stroke=\"#000000\" stroke-width=\"1\"/>\n";
  draw_max_labels(out, c, f);
  draw_legend(out, c, g);
  out += "</g>\n";
  return f;
}

// Inline output (standalone false) has only a viewBox and scales to its container. Standalone
// output adds the XML declaration, a fixed width and height and a white background, so it works as
// a file on its own. A non-empty title becomes both an aria-label and a title element.
std::string Drawing::str(bool standalone, const std::string& title) const {
  std::string out;
  const std::string w = coord(width_), h = coord(height_);
  if (standalone) out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" ";
  if (standalone) out += "width=\"" + w + "\" height=\"" + h + "\" ";
  // font-size 12 on the root is only a default; each chart group sets its own.
  out += "viewBox=\"0 0 " + w + " " + h + "\" font-family=\"" + font_family + "\" font-size=\"12\"";
  if (!title.empty()) out += " role=\"img\" aria-label=\"" + xml_escape(title) + "\"";
  out += ">\n";
  if (!title.empty()) out += "<title>" + xml_escape(title) + "</title>\n";
  if (standalone) out += "<rect width=\"" + w + "\" height=\"" + h + "\" fill=\"#ffffff\"/>\n";
  out += body_;
  out += "</svg>\n";
  return out;
}

}  // namespace eq::svg
