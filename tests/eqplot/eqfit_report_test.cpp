// eqfit's report.html of the bundled glycine joint fit against the run's own results.json and
// residuals.csv: the tables hold the same numbers, the figures draw each point, residual and
// calculated value where those files put it; and the job's choice of the distribution's
// component.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "report_html.h"
#include "run.h"
#include "svg_plot.h"
#include "svg_probe.h"

namespace {

namespace fs = std::filesystem;

struct Scratch {
  fs::path dir;
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "eqfit-report-XXXXXX").string();
    // mkdtemp fills in the XXXXXX of the pattern in place, which is why it gets the string's
    // writable buffer and not a copy; each Scratch therefore has a fresh directory holding the
    // glycine job and its four titration files.
    dir = ::mkdtemp(pattern.data());
    for (const char* f : {"glycine.toml", "titration_1.csv", "titration_2.csv", "titration_3.csv",
                          "titration_4.csv"})
      fs::copy_file(fs::path(EXAMPLES) / "eqfit/glycine" / f, dir / f);
  }
  ~Scratch() {
    // The error_code overload of remove_all reports a failure through ec and does not throw, so
    // cleanup cannot throw out of the destructor.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

// The program's output stream is thrown away; its error stream reaches the caller only when err is
// given, so tests that check messages pass a string.
int run(const std::vector<std::string>& args, std::string* err = nullptr) {
  std::ostringstream out, e;
  const int status = eqfit::run(args, out, e, false);
  if (err) *err = e.str();
  return status;
}

// The text of the table cell that follows `from` and holds data-value, and that value.
struct Cell {
  double value = std::nan("");
  std::string shown;
};
// The literal data-value=" is 12 characters, so the number runs from at + 12 to the next quote,
// and the shown text starts two past that quote, after the closing quote and the ">", up to </td>.
// For <td data-value="9.58">9.58</td> it gives 9.58 and "9.58". `from` moves to the </td> so
// repeated calls read successive cells of a row. With no data-value left, value stays NaN, shown
// stays empty and `from` is untouched.
Cell cell_after(const std::string& html, std::size_t& from) {
  Cell c;
  const std::size_t at = html.find("data-value=\"", from);
  if (at == std::string::npos) return c;
  const std::size_t q = html.find('"', at + 12);
  c.value = std::strtod(html.substr(at + 12, q - at - 12).c_str(), nullptr);
  const std::size_t end = html.find("</td>", q);
  c.shown = html.substr(q + 2, end - q - 2);
  from = end;
  return c;
}

TEST(EqfitReport, GlycineJointFitHoldsTheNumbersOfItsResults) {
  Scratch s;
  ASSERT_EQ(run({"--out", (s.dir / "out").string(), (s.dir / "glycine.toml").string()}), 0);
  const auto json = nlohmann::json::parse(probe::slurp((s.dir / "out/results.json").string()));
  const std::string html = probe::slurp((s.dir / "out/report.html").string());
  ASSERT_FALSE(html.empty());

  for (const auto& sp : json["species"]) {
    const std::string name = sp["name"];
    std::size_t at = html.find("<tr data-species=\"" + name + "\">");
    ASSERT_NE(at, std::string::npos) << name;
    const Cell value = cell_after(html, at);
    // The comparison is exact: the attribute must carry the number as results.json does, not a
    // rounded one.
    EXPECT_EQ(value.value, sp["log_beta"].get<double>()) << name;
    // A refined constant has an sd cell next, and both cells are rounded to the decimals chosen
    // from the sd. A fixed one has no sd and is shown in its shortest form.
    if (sp["refined"]) {
      const Cell sd = cell_after(html, at);
      EXPECT_EQ(sd.value, sp["sd"].get<double>()) << name;
      const int d = eq::report::decimals_for(sd.value);
      EXPECT_EQ(value.shown, eq::svg::fixed(value.value, d)) << name;
      EXPECT_EQ(sd.shown, eq::svg::fixed(sd.value, d)) << name;
    } else {
      EXPECT_EQ(value.shown, eq::svg::shortest(value.value)) << name;
    }
  }
  // Summary values are found by their row header; the first data-value cell after it is the one
  // read.
  std::size_t at = html.find("<th>sigma of fit</th>");
  EXPECT_EQ(cell_after(html, at).value, json["sigma_ph"].get<double>());
  at = html.find("<th>chi-square</th>");
  EXPECT_EQ(cell_after(html, at).value, json["chi2"].get<double>());
  const std::string points_used = std::to_string(json["points_used"].get<int>());
  // The total of 537 is written into the expected text, so it must match the points of the bundled
  // job's four titrations.
  EXPECT_NE(html.find(std::string(">").append(points_used).append(" of 537</td>")),
            std::string::npos);
  const double r01 = json["correlation"][0][1];
  EXPECT_NE(html.find(std::string(">").append(eq::svg::fixed(r01, 3)).append("</td>")),
            std::string::npos);

  // Every titration: points, residuals and the calculated curve at the ends of its volumes,
  // where residuals.csv puts them.
  std::istringstream csv(probe::slurp((s.dir / "out/residuals.csv").string()));
  std::string line;
  // The first line is the header and is skipped.
  std::getline(csv, line);
  struct Row {
    int t;
    double v, ph, calc, resid;
    bool used;
  };
  std::vector<std::vector<Row>> rows(4);
  while (std::getline(csv, line)) {
    Row r{};
    char used = 0;
    // The sixth column is read so the seventh, the used flag, can be reached; its value is not
    // checked.
    double w;
    ASSERT_EQ(std::sscanf(line.c_str(), "%d,%lf,%lf,%lf,%lf,%lf,%c", &r.t, &r.v, &r.ph, &r.calc,
                          &r.resid, &w, &used),
              7)
        << line;
    r.used = used == '1';
    // Titrations are numbered from 1 in the file, so titration t goes to rows[t - 1]; a number
    // outside 1 to 4 would index past the vector.
    rows[static_cast<std::size_t>(r.t - 1)].push_back(r);
  }
  for (std::size_t t = 0; t < 4; ++t) {
    const std::string id = std::string("t").append(std::to_string(t + 1));
    const std::string top = probe::chart(html, id + "-titration");
    const std::string bottom = probe::chart(html, id + "-residuals");
    const probe::Map tx = probe::axis(top, "x"), ty = probe::axis(top, "y");
    const probe::Map bx = probe::axis(bottom, "x"), by = probe::axis(bottom, "y");
    const probe::Series measured = probe::series(top, "measured");
    const probe::Series calc = probe::series(top, "calculated");
    const probe::Series resid = probe::series(bottom, "residual");
    EXPECT_EQ(measured.markers.size(), rows[t].size()) << id;
    const std::size_t n = rows[t].size();
    // Four samples per titration: the first point, one a third in, the middle and the last. With
    // 183 rows these are 0, 61, 91 and 182.
    for (std::size_t i : {std::size_t{0}, n / 3, n / 2, n - 1}) {
      const Row& r = rows[t][i];
      // The axis maps turn volume and pH into the chart's coordinates, so a marker must sit
      // exactly where the data place it.
      const probe::Marker* m = probe::marker_at(measured, tx(r.v), ty(r.ph));
      ASSERT_NE(m, nullptr) << id << " point " << i;
      EXPECT_EQ(m->hollow, !r.used) << id << " point " << i;
      EXPECT_NE(probe::marker_at(resid, bx(r.v), by(r.resid), 0.02), nullptr) << id << " " << i;
    }
    // Both ends of the calculated curve must carry the calculated pH that residuals.csv gives for
    // the first and last volumes.
    EXPECT_TRUE(probe::on_line(calc, tx(rows[t].front().v), ty(rows[t].front().calc))) << id;
    EXPECT_TRUE(probe::on_line(calc, tx(rows[t].back().v), ty(rows[t].back().calc))) << id;
    EXPECT_GE(calc.lines.front().size(), 500u) << id;  // dense, not only at the points
  }
  const std::string dist = probe::chart(html, "distribution");
  for (const char* name : {"L", "HL", "H2L"}) EXPECT_TRUE(probe::series(dist, name).found) << name;
  EXPECT_FALSE(probe::series(dist, "OH").found);
  EXPECT_NE(dist.find("per cent of L (%)"), std::string::npos);
}

// Each case adds a [report] table to the bundled job and checks the exit status, a piece of the
// error text and whether report.html was written.
TEST(EqfitReport, TheJobChoosesTheDistributionsComponent) {
  const std::string job = probe::slurp(EXAMPLES "/eqfit/glycine/glycine.toml");
  // clang-format off
  const struct { const char* label; const char* report; int status; const char* message; } cases[] = {
    {"the ligand",        "[report]\ncomponent = \"L\"\n",  0, ""},
    {"an unknown one",    "[report]\ncomponent = \"M\"\n",  1, "glycine.toml:75: report: component: unknown component 'M'"},
    {"the proton",        "[report]\ncomponent = \"H\"\n",  1, "report: component: the proton has no distribution"},
    {"a misspelt key",    "[report]\ncompnent = \"L\"\n",   1, "report: unknown key 'compnent'"},
  };
  // clang-format on
  for (const auto& c : cases) {
    Scratch s;
    // The temporary stream overwrites the copied job and is closed at the end of the statement,
    // before eqfit reads the file.
    std::ofstream(s.dir / "glycine.toml") << job << "\n" << c.report;
    std::string err;
    EXPECT_EQ(run({"--out", (s.dir / "out").string(), (s.dir / "glycine.toml").string()}, &err),
              c.status)
        << c.label << ": " << err;
    // For the passing case the message is empty, and find of an empty string always succeeds, so
    // only the status and the report's presence are checked there.
    EXPECT_NE(err.find(c.message), std::string::npos) << c.label << ": " << err;
    // A job that fails must leave no report behind.
    EXPECT_EQ(fs::exists(s.dir / "out/report.html"), c.status == 0) << c.label;
  }
}

}  // namespace
