// The report page from synthetic data: a glycine titration computed here from known constants
// (by bisection on the proton balance, independently of the fitting engine) and its species
// distribution. The page must stand alone, its tables must hold the numbers given, and its
// figures must draw the points, curves and crossings where the chemistry puts them.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <regex>
#include <string>

#include "report_html.h"
#include "svg_probe.h"

namespace {

// Glycine: log beta HL 9.58, H2L 12.00, pKw 13.76; 30 mL holding 0.1509 mmol L and 0.4497 mmol
// of protons (the ligand's and the acid's), titrated with 0.099 M base.
constexpr double log_b1 = 9.58, log_b2 = 12.00, pkw = 13.76;
constexpr double v0 = 30, mmol_l = 0.1509, mmol_h = 0.4497, base = 0.099;

double ph_at(double volume) {
  const double v = v0 + volume;
  const double tl = mmol_l / v, th = (mmol_h - base * volume) / v;
  const double b1 = std::pow(10, log_b1), b2 = std::pow(10, log_b2), kw = std::pow(10, -pkw);
  // The proton balance grows with h: bisection on pH.
  double lo = 0, hi = 14;
  for (int i = 0; i < 200; ++i) {
    const double ph = (lo + hi) / 2, h = std::pow(10, -ph);
    const double l = tl / (1 + b1 * h + b2 * h * h);
    const double excess = h - kw / h + b1 * l * h + 2 * b2 * l * h * h - th;
    (excess > 0 ? lo : hi) = ph;
  }
  return (lo + hi) / 2;
}

// Per cent of L in L, HL and H2L at pH.
void shares(double ph, double out[3]) {
  const double h = std::pow(10, -ph);
  const double t[3] = {1, std::pow(10, log_b1) * h, std::pow(10, log_b2) * h * h};
  for (int i = 0; i < 3; ++i) out[i] = 100 * t[i] / (t[0] + t[1] + t[2]);
}

eq::report::ReportData synthetic() {
  eq::report::ReportData d;
  d.title = "Glycine <synthetic> & protons";
  d.date = "2026-12-13 12:00 UTC";
  d.program = "eqfit 1.0";
  d.job = "glycine.toml";
  d.converged = true;
  d.iterations = 4;
  d.weights = "unit";
  d.sigma_ph = 0.00123456;
  d.chi2 = 2.2e-4;
  d.points_used = 55;
  d.points_total = 61;
  d.degrees_of_freedom = 52;
  d.constants = {{"HL", 9.581234567, 0.0012345, true},
                 {"H2L", 11.99876, 0.00234, true},
                 {"OH", -13.76, std::nan(""), false}};
  d.totals = {{"titration_1.csv", "H", 0.449712345, 0.000321}};
  d.parameters = {"log beta HL", "log beta H2L", "mmol H (1)"};
  d.correlation = {{1, 0.5, -0.93}, {0.5, 1, 0.1}, {-0.93, 0.1, 1}};
  eq::report::TitrationPlot t;
  t.name = "titration_1.csv";
  for (int i = 0; i <= 60; ++i) {
    const double v = 0.1 * i;
    const double ph = ph_at(v);
    // Points beyond pH 10.1 are left out, as a fit's pH range would.
    t.points.push_back({v, ph + (i % 2 ? 0.002 : -0.002), ph, ph <= 10.1});
    t.points_used += ph <= 10.1;
  }
  for (int i = 0; i <= 600; ++i) {
    t.curve_volume_ml.push_back(0.01 * i);
    t.curve_ph.push_back(ph_at(0.01 * i));
  }
  t.sigma_ph = 0.002;
  d.titrations = {t};
  eq::report::DistributionPlot& p = d.distribution;
  p.component = "L";
  p.conditions = "5.03 mmol/L, as at the start of titration 1";
  p.species = {{"L", {}}, {"HL", {}}, {"H2L", {}}};
  for (int i = 0; i <= 400; ++i) {
    const double ph = 2 + 0.02 * i;
    double s[3];
    shares(ph, s);
    p.ph.push_back(ph);
    for (int k = 0; k < 3; ++k) p.species[k].percent.push_back(s[k]);
  }
  return d;
}

TEST(Report, StandsAloneAndHoldsTheNumbersGiven) {
  const eq::report::ReportData d = synthetic();
  const std::string html = eq::report::report_html(d);
  if (const char* keep = std::getenv("KEEP_REPORT")) std::ofstream(keep) << html;
  // Nothing fetched: no scripts, links, fonts or images from elsewhere.
  for (const char* banned : {"<script", "<link", "@import", "url(", "src=", "https:", "@font-face"})
    EXPECT_EQ(html.find(banned), std::string::npos) << banned;
  std::string rest = html;
  for (std::size_t at; (at = rest.find("http:")) != std::string::npos;) {
    EXPECT_EQ(rest.compare(at, 26, "http://www.w3.org/2000/svg"), 0) << rest.substr(at, 60);
    rest = rest.substr(at + 5);
  }
  EXPECT_NE(html.find("<h1>Glycine &lt;synthetic&gt; &amp; protons</h1>"), std::string::npos);
  // Each constant: the exact value for scripts, rounded to a tenth of its sd for the eye.
  // clang-format off
  const struct { const char* species; const char* exact; const char* shown; const char* sd; } rows[] = {
    {"HL",  "9.581234567", "9.5812", "0.0012"},
    {"H2L", "11.99876",    "11.9988", "0.0023"},
    {"OH",  "-13.76",      "-13.76", "&#8211;"},
  };
  // clang-format on
  for (const auto& r : rows) {
    const std::string row_start = std::string("<tr data-species=\"") + r.species + "\">";
    const std::size_t at = html.find(row_start);
    ASSERT_NE(at, std::string::npos) << r.species;
    const std::string row = html.substr(at, html.find("</tr>", at) - at);
    EXPECT_NE(row.find(std::string("data-value=\"") + r.exact + "\">" + r.shown + "</td>"),
              std::string::npos)
        << row;
    EXPECT_NE(row.find(std::string(">") + r.sd + "</td>"), std::string::npos) << row;
  }
  EXPECT_NE(html.find("data-value=\"0.449712345\">0.44971</td>"), std::string::npos);
  EXPECT_NE(html.find(">55 of 61</td>"), std::string::npos);
  // The correlation matrix, shaded by sign (red against, blue together) and deeper with size.
  struct Rgb {
    int r = 255, g = 255, b = 255;
  };
  auto shade = [&](const std::string& shown) {
    static const std::regex cell("<td style=\"background:#([0-9a-f]{6})[^\"]*\">([^<]*)</td>");
    Rgb c;
    for (std::sregex_iterator i(html.begin(), html.end(), cell), end; i != end; ++i)
      if ((*i)[2] == shown) {
        const long v = std::strtol((*i)[1].str().c_str(), nullptr, 16);
        c = {static_cast<int>(v >> 16), static_cast<int>((v >> 8) & 255),
             static_cast<int>(v & 255)};
      }
    return c;
  };
  const Rgb against = shade("-0.930"), together = shade("0.500"), weak = shade("0.100");
  EXPECT_GT(against.r, against.b + 100);
  EXPECT_GT(together.b, together.r + 50);
  EXPECT_LT(together.r, weak.r);
  EXPECT_GT(weak.r, 230);
  // A fit that did not converge says so before anything else.
  eq::report::ReportData failed = d;
  failed.converged = false;
  const std::string page = eq::report::report_html(failed);
  EXPECT_NE(page.find("class=\"warning\">The fit did NOT converge"), std::string::npos);
  EXPECT_LT(page.find("did NOT converge"), page.find("<table"));
}

TEST(Report, FiguresDrawThePointsCurvesAndCrossings) {
  const eq::report::ReportData d = synthetic();
  const std::string html = eq::report::report_html(d);
  const std::string top = probe::chart(html, "t1-titration");
  const std::string bottom = probe::chart(html, "t1-residuals");
  const probe::Map tx = probe::axis(top, "x"), ty = probe::axis(top, "y");
  const probe::Map bx = probe::axis(bottom, "x"), by = probe::axis(bottom, "y");
  EXPECT_NEAR(tx.offset, bx.offset, 0.01);
  EXPECT_NEAR(tx.scale, bx.scale, 1e-9);
  const probe::Series measured = probe::series(top, "measured");
  const probe::Series calc = probe::series(top, "calculated");
  const probe::Series resid = probe::series(bottom, "residual");
  for (std::size_t i : {0, 25, 45, 60}) {
    const eq::report::MeasuredPoint& p = d.titrations[0].points[i];
    const probe::Marker* m = probe::marker_at(measured, tx(p.volume_ml), ty(p.ph));
    ASSERT_NE(m, nullptr) << "point " << i;
    EXPECT_EQ(m->hollow, !p.used) << "point " << i;
    const probe::Marker* r = probe::marker_at(resid, bx(p.volume_ml), by(p.ph - p.ph_calc));
    ASSERT_NE(r, nullptr) << "point " << i;
    EXPECT_EQ(r->hollow, !p.used) << "point " << i;
  }
  // The calculated line runs through the dense curve, between the measured points too.
  ASSERT_EQ(calc.lines.size(), 1u);
  EXPECT_EQ(calc.lines[0].size(), 601u);
  EXPECT_TRUE(probe::on_line(calc, tx(4.05), ty(ph_at(4.05))));
  ASSERT_EQ(probe::ref_lines(bottom).size(), 1u);
  EXPECT_NEAR(probe::ref_lines(bottom)[0], by(0), 0.011);

  const std::string dist = probe::chart(html, "distribution");
  const probe::Map dx = probe::axis(dist, "x"), dy = probe::axis(dist, "y");
  // L and HL cross at 50 % at pH log K1 = 9.58, HL and H2L at log K2 = 2.42: each pair of
  // lines has vertices on either side of the crossing, within a grid step of it.
  const struct {
    const char* a;
    const char* b;
    double ph;
  } crossings[] = {{"L", "HL", 9.58}, {"HL", "H2L", 2.42}};
  for (const auto& c : crossings) {
    for (const char* name : {c.a, c.b}) {
      const probe::Series s = probe::series(dist, name);
      ASSERT_EQ(s.lines.size(), 1u) << name;
      bool near = false;
      for (const probe::Point& p : s.lines[0])
        near = near || (std::fabs(p.x - dx(c.ph)) < dx.scale * 0.02 + 0.01 &&
                        std::fabs(p.y - dy(50)) < std::fabs(dy.scale) * 2.5);
      EXPECT_TRUE(near) << name << " near pH " << c.ph;
    }
  }
  // Each species named at its maximum, in the legend too.
  for (const char* name : {"L", "HL", "H2L"}) {
    EXPECT_NE(dist.find(std::string("class=\"curve-label\" data-series=\"") + name + "\""),
              std::string::npos)
        << name;
  }
  EXPECT_NE(dist.find(">H<tspan dy=\"3.6\" font-size=\"9\">2</tspan><tspan dy=\"-3.6\">L</tspan>"),
            std::string::npos);
}

}  // namespace
