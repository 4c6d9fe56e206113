// report_html.cpp: the report page: header, summary, tables and the figures drawn by the
// plotting module, in one HTML text.
#include "report_html.h"

#include <algorithm>
#include <cmath>

#include "svg_plot.h"

namespace eq::report {

namespace {

using svg::xml_escape;

// Print and screen: one column of 180 mm (680 CSS pixels, the figures' own width), type no
// smaller than 8 pt on paper, figures never split across pages, shading kept when printed.
constexpr const char* style = R"(
@page { size: A4; margin: 14mm 12mm; }
* { box-sizing: border-box; }
html { background: #ffffff; color: #000000; }
body { margin: 0; font: 10pt/1.4 "DejaVu Sans", "Liberation Sans", Arial, Helvetica, sans-serif;
       -webkit-print-color-adjust: exact; print-color-adjust: exact; }
main { width: 180mm; max-width: 100%; margin: 0 auto; padding: 8mm 0; }
h1 { font-size: 16pt; margin: 0 0 2pt; }
h2 { font-size: 12.5pt; margin: 16pt 0 5pt; border-bottom: 1px solid #999999; }
h3 { font-size: 10.5pt; margin: 10pt 0 3pt; }
p { margin: 3pt 0; }
.meta { color: #444444; }
.warning { border: 2px solid #D55E00; padding: 4pt 8pt; font-weight: bold; }
table { border-collapse: collapse; margin: 4pt 0; }
th, td { padding: 2pt 7pt; border-bottom: 1px solid #dddddd; text-align: left; }
thead th { border-bottom: 1.5px solid #000000; }
td.num, th.num { text-align: right; font-variant-numeric: tabular-nums; white-space: nowrap; }
table.correlation td { text-align: right; font-size: 9pt; min-width: 4.2em; }
table.correlation th { font-size: 9pt; }
figure { margin: 6pt 0 10pt; break-inside: avoid; page-break-inside: avoid; }
figcaption { font-size: 9pt; color: #333333; margin-top: 2pt; }
figure svg { display: block; width: 100%; height: auto; }
section { break-inside: auto; }
@media print { main { width: auto; padding: 0; } h2 { break-after: avoid; } }
)";

// Finite values go through svg::fixed; NaN and infinities print an en dash instead, because
// svg::fixed would turn them into a misleading 0.
std::string number(double v, int decimals) {
  return std::isfinite(v) ? svg::fixed(v, decimals) : "&#8211;";
}

// A value in a table cell: rounded for the eye, the exact number in data-value for scripts.
std::string num_cell(double v, int decimals) {
  std::string td = "<td class=\"num\"";
  // Only finite values get a data-value, so a script finds no attribute where the cell shows a
  // dash. shortest keeps every digit: 7.123456789 shows as 7.12 at two decimals but stays whole
  // here.
  if (std::isfinite(v)) td += " data-value=\"" + svg::shortest(v) + "\"";
  return td + ">" + number(v, decimals) + "</td>";
}

// Four significant digits in %g style, which switches to exponent form for very large or small
// values: 1234.567 gives 1235 and 0.00001234567 gives 1.235e-05.
std::string general(double v) {
  if (!std::isfinite(v)) return "&#8211;";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.4g", v);
  return buffer;
}

// A species name as a formula: the digits after a letter or bracket lowered.
std::string formula_html(const std::string& name) {
  // Each digit run is found by scanning ahead: Cu2(OH)2 becomes Cu<sub>2</sub>(OH)<sub>2</sub>. A
  // digit at the very start, where the previous character counts as a space, stays on the line.
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    const bool digit = c >= '0' && c <= '9';
    const char p = i > 0 ? name[i - 1] : ' ';
    const bool after = (p >= 'A' && p <= 'Z') || (p >= 'a' && p <= 'z') || p == ')' || p == ']';
    if (digit && after) {
      std::size_t j = i;
      while (j < name.size() && name[j] >= '0' && name[j] <= '9') ++j;
      out += "<sub>" + name.substr(i, j - i) + "</sub>";
      // Back to the run's last digit, because the loop's ++i then moves on to the character after
      // it.
      i = j - 1;
    } else {
      // Every other character is escaped on its own, so a < or & in a name appears as text.
      out += xml_escape(std::string(1, c));
    }
  }
  return out;
}

// The shade of a correlation: blue for positive, vermilion for negative, deeper with |r|.
std::string shade(double r) {
  if (!std::isfinite(r)) return "#ffffff";
  // Blends from white toward the colour: a runs from 0 at r = 0 to 0.75 at |r| = 1, so even a
  // perfect correlation stays light enough to carry text.
  const double a = std::min(1.0, std::fabs(r)) * 0.75;
  const int rgb_pos[3] = {0x00, 0x72, 0xB2}, rgb_neg[3] = {0xD5, 0x5E, 0x00};
  const int* c = r >= 0 ? rgb_pos : rgb_neg;
  char hex[8];
  int v[3];
  // Each channel is 255 + (c - 255) * a. For r = 1 the blue 0072B2 gives 63.75, 149.25 and 197.25,
  // which round to #4095c5; r = 0 stays #ffffff.
  for (int k = 0; k < 3; ++k) v[k] = static_cast<int>(std::lround(255 + (c[k] - 255) * a));
  // Eight bytes hold the #, six hex digits and the terminator. Each channel lies between its
  // colour value and 255, so two digits always suffice.
  std::snprintf(hex, sizeof hex, "#%02x%02x%02x", v[0], v[1], v[2]);
  return hex;
}

void header(std::string& o, const ReportData& d) {
  // An empty title falls back to the job name, the same fallback report_html uses for the page
  // title.
  const std::string title = d.title.empty() ? d.job : d.title;
  o += "<header>\n<h1>" + xml_escape(title) + "</h1>\n<p class=\"meta\">";
  o += xml_escape(d.program);
  // Job and date are added only when given, each after a middle-dot separator; the program name is
  // always printed, even when empty.
  if (!d.job.empty()) o += " &#183; job " + xml_escape(d.job);
  if (!d.date.empty()) o += " &#183; " + xml_escape(d.date);
  o += "</p>\n</header>\n";
}

void summary(std::string& o, const ReportData& d) {
  o += "<section id=\"fit\">\n<h2>Fit</h2>\n";
  // A run that did not converge still gets all its tables, but under a bordered warning instead of
  // the iteration count and weights. The word iteration is singular only for exactly one.
  if (d.converged)
    o += "<p>Converged after " + std::to_string(d.iterations) + " iteration" +
         (d.iterations == 1 ? "" : "s") + ", " + xml_escape(d.weights) + " weights.</p>\n";
  else
    o += "<p class=\"warning\">The fit did NOT converge (stopped after " +
         std::to_string(d.iterations) +
         " iterations): the values below are where it stopped, not a result.</p>\n";
  o += "<table class=\"quality\"><tbody>\n";
  // sigma_ph is rounded to four decimals for display, while data-value carries the full number.
  o += "<tr><th>sigma of fit</th><td class=\"num\" data-value=\"" + svg::shortest(d.sigma_ph) +
       "\">" + number(d.sigma_ph, 4) + " pH</td></tr>\n";
  // chi-square can span many orders of magnitude, so it uses four significant digits rather than
  // fixed decimals.
  o += "<tr><th>chi-square</th><td class=\"num\" data-value=\"" + svg::shortest(d.chi2) + "\">" +
       general(d.chi2) + "</td></tr>\n";
  o += "<tr><th>points used</th><td class=\"num\">" + std::to_string(d.points_used) + " of " +
       std::to_string(d.points_total) + "</td></tr>\n";
  o += "<tr><th>degrees of freedom</th><td class=\"num\">" + std::to_string(d.degrees_of_freedom) +
       "</td></tr>\n";
  o += "</tbody></table>\n";

  o += "<h3>Constants</h3>\n<table class=\"constants\"><thead><tr><th>species</th>"
       "<th class=\"num\">log &#946;</th><th class=\"num\">sd</th><th></th></tr></thead>"
       "<tbody>\n";
  for (const Constant& c : d.constants) {
    // Refined constants are rounded to about a tenth of their sd: an sd of 0.013 gives ceil(1.89)
    // + 1 = 3 decimals. The 2 chosen for fixed constants is not used below, where a fixed value
    // keeps its shortest text.
    const int dec = c.refined ? decimals_for(c.sd) : 2;
    // data-species keeps the plain name for scripts, while the header cell shows it as a formula.
    o += "<tr data-species=\"" + xml_escape(c.name) + "\"><th>" + formula_html(c.name) + "</th>";
    if (c.refined) {
      o += num_cell(c.value, dec) + num_cell(c.sd, dec) + "<td>refined</td>";
    } else {
      // A fixed constant is shown as it was given.
      o += "<td class=\"num\" data-value=\"" + svg::shortest(c.value) + "\">" +
           svg::shortest(c.value) + "</td><td class=\"num\">&#8211;</td><td>fixed</td>";
    }
    o += "</tr>\n";
  }
  o += "</tbody></table>\n";
  if (!d.totals.empty()) {
    o += "<h3>Refined totals</h3>\n<table class=\"totals\"><thead><tr><th>titration</th>"
         "<th>component</th><th class=\"num\">mmol</th><th class=\"num\">sd</th></tr></thead>"
         "<tbody>\n";
    for (const Total& t : d.totals) {
      // Totals get at least five decimals of mmol, and a smaller sd needs more: sd 0.00004 gives
      // ceil(4.4) + 1 = 6.
      const int dec = std::max(decimals_for(t.sd), 5);
      o += "<tr><td>" + xml_escape(t.titration) + "</td><td>" + xml_escape(t.component) + "</td>" +
           num_cell(t.mmol, dec) + num_cell(t.sd, dec) + "</tr>\n";
    }
    o += "</tbody></table>\n";
  }
  o += "</section>\n";
}

void correlation(std::string& o, const ReportData& d) {
  // Fewer than two parameters leave no pair to correlate, so the whole section, heading included,
  // is left out.
  if (d.parameters.size() < 2) return;
  o += "<section id=\"correlation\">\n<h2>Correlation of the refined parameters</h2>\n"
       "<table class=\"correlation\"><thead><tr><th></th>";
  for (const std::string& p : d.parameters) o += "<th class=\"num\">" + xml_escape(p) + "</th>";
  o += "</tr></thead><tbody>\n";
  for (std::size_t i = 0; i < d.parameters.size(); ++i) {
    o += "<tr><th>" + xml_escape(d.parameters[i]) + "</th>";
    for (std::size_t j = 0; j < d.parameters.size(); ++j) {
      // A matrix smaller than the parameter list, or one with short rows, yields NaN for the
      // missing cells. These show as white cells with a dash.
      const double r = i < d.correlation.size() && j < d.correlation[i].size() ? d.correlation[i][j]
                                                                               : std::nan("");
      // Above |r| = 0.6 the shade is dark enough to need white text. For NaN the comparison is
      // false, so the text stays black on white.
      o += "<td style=\"background:" + shade(r) + (std::fabs(r) > 0.6 ? ";color:#ffffff" : "") +
           "\">" + number(r, 3) + "</td>";
    }
    o += "</tr>\n";
  }
  o += "</tbody></table>\n<p class=\"meta\">Deeper blue: the two move together; deeper red: "
       "against each other. Near &#177;1 the data hardly tell them apart.</p>\n</section>\n";
}

// Builds one SVG from two charts stacked in a single drawing: measured points over the calculated
// line on top, residuals below. Both share the x range and the left margin, so their plot areas
// line up.
std::string titration_figure(const TitrationPlot& t, std::size_t k) {
  svg::Series measured, calc, resid;
  measured.name = "measured";
  measured.marker = svg::Marker::circle;
  measured.marker_radius = 2.2;
  measured.color = svg::palette_color(0);
  measured.hollow_name = "left out of the fit";
  calc.name = "calculated";
  calc.color = svg::palette_color(1);
  calc.line_width = 1.5;
  calc.x = t.curve_volume_ml;
  calc.y = t.curve_ph;
  // resid takes over the marker, colour and hollow label of measured before any points are pushed.
  // Both start empty and are filled side by side in the loop below.
  resid = measured;
  resid.name = "residual";
  resid.in_legend = false;
  for (const MeasuredPoint& p : t.points) {
    measured.x.push_back(p.volume_ml);
    measured.y.push_back(p.ph);
    // hollow marks points left out of the fit. The legend gets a hollow entry only when at least
    // one of them is set.
    measured.hollow.push_back(!p.used);
    resid.x.push_back(p.volume_ml);
    resid.y.push_back(p.ph - p.ph_calc);  // NaN where there is no calculated pH
    resid.hollow.push_back(!p.used);
  }
  // Ids count from 1, so the first titration gives t1-titration and t1-residuals, and several
  // figures on one page keep distinct ids.
  const std::string id = "t" + std::to_string(k + 1);
  svg::Chart top;
  top.id = id + "-titration";
  top.x.label = "volume of titrant";
  top.x.unit = "mL";
  top.x.include = measured.x;
  // The x range covers both the measured volumes and the dense calculated curve, so neither the
  // points nor the line are cut off at either end.
  top.x.include.insert(top.x.include.end(), calc.x.begin(), calc.x.end());
  top.y.label = "pH";
  // calc comes first because series are drawn in order, so the markers land on top of the line.
  top.series = {calc, measured};
  top.height = 330;
  svg::Chart bottom;
  bottom.id = id + "-residuals";
  // Copying the whole axis, include list too, gives the residual chart exactly the same x ticks as
  // the curve above it.
  bottom.x = top.x;
  bottom.y.label = "residual";
  bottom.y.unit = "pH";
  bottom.y.symmetric = true;
  bottom.y.pad = 0.05;  // points at the largest residual stay off the frame
  bottom.y.target_ticks = 4;
  bottom.series = {resid};
  // A black line at zero residual. axis_ticks also counts it in the y range, so zero stays inside
  // even when all residuals have one sign.
  bottom.ref_lines.push_back({0, "#000000", 1, ""});
  bottom.legend = svg::LegendPlace::none;
  bottom.height = 170;
  // Both charts take the larger of their needed margins, so their plot areas start at the same x
  // even when their y tick labels differ in width.
  const double margin = std::max(svg::needed_left_margin(top), svg::needed_left_margin(bottom));
  top.left_margin = bottom.left_margin = margin;
  svg::Drawing d(top.width, top.height + bottom.height);
  d.add(top, 0, 0);
  // The residual chart sits directly under the curve chart, starting at top.height.
  d.add(bottom, 0, top.height);
  // Inline SVG (standalone false) has only a viewBox, so the page CSS scales it to the column
  // width. str escapes the label.
  return d.str(false, "titration " + std::to_string(k + 1) + ": " + t.name +
                          ", measured and calculated pH against volume, residuals below");
}

void titrations(std::string& o, const ReportData& d) {
  o += "<section id=\"titrations\">\n<h2>Titration curves</h2>\n";
  for (std::size_t k = 0; k < d.titrations.size(); ++k) {
    const TitrationPlot& t = d.titrations[k];
    o += "<figure id=\"titration-" + std::to_string(k + 1) + "\">\n<h3>Titration " +
         std::to_string(k + 1) + ": " + xml_escape(t.name) + "</h3>\n";
    o += titration_figure(t, k);
    // The used count comes from t.points_used as given, not from counting the points' used flags.
    o += "<figcaption>" + std::to_string(t.points_used) + " of " + std::to_string(t.points.size()) +
         " points in the fit (open circles: left out), sigma " + number(t.sigma_ph, 4) +
         " pH. The line is the calculated pH over the whole range; below it, measured minus "
         "calculated pH.</figcaption>\n</figure>\n";
  }
  o += "</section>\n";
}

void distribution(std::string& o, const ReportData& d) {
  const DistributionPlot& p = d.distribution;
  // No species, or fewer than two pH values, leaves nothing to draw a curve through, so the
  // section is left out.
  if (p.species.empty() || p.ph.size() < 2) return;
  svg::Chart c;
  c.id = "distribution";
  c.x.label = "pH";
  // The x axis is fixed to the first and last grid pH, so it ends at the data rather than at a
  // rounded tick.
  c.x.min = p.ph.front();
  c.x.max = p.ph.back();
  c.y.label = "per cent of " + p.component;
  c.y.unit = "%";
  // y is fixed at 0 to 100 per cent, whatever the curves reach; axis_ticks keeps only the ticks
  // inside these ends.
  c.y.min = 0;
  c.y.max = 100;
  c.y.target_ticks = 5;
  c.legend = svg::LegendPlace::right;
  c.height = 380;
  // Species are styled by index: colours cycle through seven, and from the eighth species on
  // palette_dash adds a dash pattern, so curves of the same colour stay distinct.
  for (std::size_t i = 0; i < p.species.size(); ++i) {
    svg::Series s;
    s.name = p.species[i].name;
    s.x = p.ph;
    s.y = p.species[i].percent;
    s.color = svg::palette_color(i);
    s.dash = svg::palette_dash(i);
    s.line_width = 1.8;
    // Each curve is named at its highest point inside the plot. Species that stay near zero are
    // named only in the legend on the right.
    s.label_at_max = true;
    s.subscript_digits = true;
    c.series.push_back(std::move(s));
  }
  svg::Drawing dr(c.width, c.height);
  dr.add(c, 0, 0);
  o += "<section id=\"species\">\n<h2>Species distribution</h2>\n<figure>\n";
  o += dr.str(false, "species distribution, per cent of " + p.component + " against pH");
  o += "<figcaption>The fitted model over the pH range of the data: each species' share of the "
       "total " +
       xml_escape(p.component) +
       (p.conditions.empty() ? "" : " (" + xml_escape(p.conditions) + ")") +
       ", each curve named at its maximum.</figcaption>\n</figure>\n</section>\n";
}

}  // namespace

// Nonpositive, NaN or infinite sd gives 4. Otherwise the result is ceil(-log10(sd)) + 1, clamped:
// sd 0.05 gives ceil(1.30) + 1 = 3, sd 3 gives ceil(-0.48) + 1 = 1, raised to 2, and sd 1e-10
// gives 11, cut to 8.
int decimals_for(double sd) {
  if (!(sd > 0) || !std::isfinite(sd)) return 4;
  const int d = static_cast<int>(std::ceil(-std::log10(sd))) + 1;
  return std::clamp(d, 2, 8);
}

// The page is built as one string in a fixed order: head with the inline style, then header, fit
// summary, correlation, titration figures and species distribution. Correlation and distribution
// leave themselves out when their data are too few.
std::string report_html(const ReportData& d) {
  std::string o;
  o += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  o += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  // An empty title again falls back to the job. The title element holds only escaped text and an
  // entity.
  o += "<title>" + xml_escape(d.title.empty() ? d.job : d.title) + " &#8211; " +
       xml_escape(d.program) + " report</title>\n";
  o += "<style>" + std::string(style) + "</style>\n</head>\n<body>\n<main>\n";
  header(o, d);
  summary(o, d);
  correlation(o, d);
  titrations(o, d);
  distribution(o, d);
  o += "</main>\n</body>\n</html>\n";
  return o;
}

}  // namespace eq::report
