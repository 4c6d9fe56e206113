// eqplot on the classic programs' real output: stabfit's example report and fracdist's example
// run (plot file and percent file) are made by the programs themselves, drawn by eqplot, and
// the drawn curves are compared with the files' numbers; then what eqplot refuses or warns of.
#include "classic_plots.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "classic_files.h"
#include "svg_probe.h"

namespace {

// mkdtemp fills in the X's of the writable array in place, and a failure is recorded as a test
// failure rather than thrown.
std::string scratch() {
  char dir[] = "/tmp/eqplot-test-XXXXXX";
  EXPECT_NE(mkdtemp(dir), nullptr);
  return dir;
}

// The command runs in a shell after changing into the folder, which is quoted; the result is the
// exit code, or -1 if the process did not exit normally, for example when killed by a signal.
int run(const std::string& dir, const std::string& command) {
  const int status = std::system(("cd '" + dir + "' && " + command).c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The temporary stream is flushed and closed at the end of the statement, so the file is complete
// before any later read.
void write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The rows of the first RESULTS table as the test reads them: point, volume, a, pH, calc, diff.
std::vector<std::vector<double>> results_rows(const std::string& report) {
  // Lines are skipped up to and including the header that contains PHCALC.
  std::istringstream in(probe::slurp(report));
  std::string line;
  while (std::getline(in, line) && line.find("PHCALC") == std::string::npos) {
  }
  std::vector<std::vector<double>> rows;
  // Rows are read until the first line that does not yield six numbers, such as the blank line
  // after the table, so only the first RESULTS table is taken.
  while (std::getline(in, line)) {
    std::vector<double> r(6);
    if (std::sscanf(line.c_str(), "%lf %lf %lf %lf %lf %lf", &r[0], &r[1], &r[2], &r[3], &r[4],
                    &r[5]) != 6)
      break;
    rows.push_back(r);
  }
  return rows;
}

TEST(EqplotStabfit, ExampleReportDrawnWhereItsNumbersSay) {
  const std::string dir = scratch();
  // stabfit reads its answers from a file and writes its report as FOR001.DAT; STABFIT, EQPLOT and
  // EXAMPLES are paths given by the build.
  ASSERT_EQ(run(dir, "cp '" EXAMPLES "/stabfit/FOR004.DAT' . && '" STABFIT "' < '" EXAMPLES
                     "/stabfit/answers.txt' > terminal.txt"),
            0);
  ASSERT_EQ(run(dir, "'" EQPLOT "' stabfit FOR001.DAT > out.txt"), 0);
  // eqplot prints the name of the SVG it wrote, which by default is the report name with .svg in
  // place of .DAT.
  EXPECT_EQ(probe::slurp(dir + "/out.txt"), "FOR001.svg\n");
  const std::string svg = probe::slurp(dir + "/FOR001.svg");
  const auto rows = results_rows(dir + "/FOR001.DAT");
  ASSERT_EQ(rows.size(), 61u);

  // The two charts are checked separately; each has its own axes, which map data values to SVG
  // coordinates.
  const std::string top = probe::chart(svg, "titration"), bottom = probe::chart(svg, "residuals");
  const probe::Map tx = probe::axis(top, "x"), ty = probe::axis(top, "y");
  const probe::Map bx = probe::axis(bottom, "x"), by = probe::axis(bottom, "y");
  // A point's residual stands under it.
  EXPECT_NEAR(tx.offset, bx.offset, 0.01);
  EXPECT_NEAR(tx.scale, bx.scale, 1e-6);
  const probe::Series measured = probe::series(top, "measured pH");
  const probe::Series calc = probe::series(top, "calculated pH");
  const probe::Series resid = probe::series(bottom, "measured - calculated");
  EXPECT_EQ(measured.markers.size(), 61u);
  EXPECT_EQ(resid.markers.size(), 61u);
  // First, last and two inner points are sampled; r[2] is the a-value plotted as x, r[3] the
  // measured pH, r[4] the calculated pH, and r[5] the difference.
  for (std::size_t i : {0, 19, 40, 60}) {
    const auto& r = rows[i];
    const double x = tx(r[2]);
    const probe::Marker* m = probe::marker_at(measured, x, ty(r[3]));
    ASSERT_NE(m, nullptr) << "point " << r[0];
    EXPECT_FALSE(m->hollow);
    EXPECT_TRUE(probe::on_line(calc, x, ty(r[4]))) << "point " << r[0];
    EXPECT_NE(probe::marker_at(resid, bx(r[2]), by(r[5])), nullptr) << "point " << r[0];
  }
  // The residual chart carries exactly one reference line, and it lies at residual zero.
  ASSERT_EQ(probe::ref_lines(bottom).size(), 1u);
  EXPECT_NEAR(probe::ref_lines(bottom)[0], by(0), 0.011);
  // The title of the DATA report and the component the a-value counts.
  EXPECT_NE(top.find("CU(II) - GLYCINE 4:1"), std::string::npos);
  EXPECT_NE(top.find("a-value (mol base per mol GLYCINE)"), std::string::npos);
}

// Three rows of a RESULTS table; the second could not be solved (calculated pH 0.000).
const char* const unsolved_report =
    "\f\n"
    "               VB         A        PH    PHCALC      DIFF\r\n"
    "   1        0.000    -0.500     2.760     2.761    -0.001\r\n"
    "   2        0.100    -0.475     2.784     0.000     0.000\r\n"
    "   3        0.200    -0.450     2.808     2.809    -0.001\r\n"
    "   4        0.300    -0.425     2.833     2.834    -0.001\r\n"
    "\r\n"
    "          SIGMA PH FIT=  0.000317\r\n";

// Point 2 has a calculated pH of 0.000, which marks it as unsolved: its measured marker is drawn
// hollow, and it gets neither a calculated-pH point nor a residual.
TEST(EqplotStabfit, AnUnsolvedPointIsHollowWithoutCalculatedPhOrResidual) {
  const std::string dir = scratch();
  write(dir + "/FOR001.DAT", unsolved_report);
  ASSERT_EQ(run(dir, "'" EQPLOT "' stabfit -o fit.svg FOR001.DAT > /dev/null"), 0);
  const std::string svg = probe::slurp(dir + "/fit.svg");
  const std::string top = probe::chart(svg, "titration"), bottom = probe::chart(svg, "residuals");
  const probe::Map tx = probe::axis(top, "x"), ty = probe::axis(top, "y");
  const probe::Map bx = probe::axis(bottom, "x"), by = probe::axis(bottom, "y");
  const probe::Series measured = probe::series(top, "measured pH");
  const probe::Marker* m = probe::marker_at(measured, tx(-0.475), ty(2.784));
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->hollow);
  EXPECT_NE(top.find(">not computed by stabfit</text>"), std::string::npos);
  const probe::Series calc = probe::series(top, "calculated pH");
  // The calculated curve breaks at the unsolved point, so only points 3 and 4 are joined; a lone
  // point makes no line segment.
  EXPECT_EQ(calc.lines.size(), 1u);  // from point 3 to 4; point 1 stands alone
  EXPECT_FALSE(probe::on_line(calc, tx(-0.475), ty(0)));
  const probe::Series resid = probe::series(bottom, "measured - calculated");
  // Three of the four points have residual markers; the unsolved one has none.
  EXPECT_EQ(resid.markers.size(), 3u);
  EXPECT_EQ(probe::marker_at(resid, bx(-0.475), by(0)), nullptr);
  // The SIGMA PH FIT value from the report is shown in the residual chart.
  EXPECT_NE(bottom.find("SIGMA PH FIT 0.000317"), std::string::npos);
}

// plot and pct are indexed by grid point, then by species, and both are in per cent.
struct FracdistRun {
  std::string dir;
  std::vector<double> grid;               // initial pH, final, step
  std::vector<std::vector<double>> plot;  // per grid point, per species: per cent
  std::vector<std::vector<double>> pct;   // the same from the percent file
};

// fracdist on its bundled Cu(II)-glycine model, per cent of copper, as the demo runs it.
FracdistRun fracdist_example() {
  FracdistRun r;
  r.dir = scratch();
  // The printf line feeds fracdist its prompt answers: the default for each prompt except the
  // tenth, which is 1.
  EXPECT_EQ(run(r.dir, "cp '" EXAMPLES "/fracdist/CUGLY.DAT' . && printf '%s\\n' '' '' '' '' '' "
                       "'' '' '' '1' '' | '" FRACDIST "' CUGLY.DAT FOR007.DAT PCT.DAT CONC.DAT "
                       "> session.txt"),
            0);
  std::istringstream plot(probe::slurp(r.dir + "/FOR007.DAT"));
  std::string line;
  // The first line of the plot file is skipped before the three grid numbers are read.
  std::getline(plot, line);
  double g[3];
  plot >> g[0] >> g[1] >> g[2];
  r.grid.assign(g, g + 3);
  int listed = 0, total = 0, nc = 0;
  // The counts line gives the number of species listed per point, then two more counts.
  plot >> listed >> total >> nc;
  EXPECT_EQ(listed, 15);
  // Values are tenths of a per cent up to the end mark -1, so 998 becomes 99.8; a new row starts
  // whenever the last row holds `listed` values.
  for (int v; plot >> v && v != -1;) {
    if (r.plot.empty() || static_cast<int>(r.plot.back().size()) == listed) r.plot.emplace_back();
    r.plot.back().push_back(v / 10.0);
  }
  std::istringstream pct(probe::slurp(r.dir + "/PCT.DAT"));
  while (std::getline(pct, line)) {
    // Fields of 6 columns after the pH, which may run together ("    0.10000.").
    r.pct.emplace_back();
    // Each field is 6 characters wide starting at index 7, and a trailing partial field is
    // ignored; the values are also tenths, so "  998." reads as 99.8.
    for (std::size_t c = 7; c + 6 <= line.size(); c += 6)
      r.pct.back().push_back(std::atof(line.substr(c, 6).c_str()) / 10.0);
  }
  return r;
}

TEST(EqplotFracdist, PlotAndPercentFilesDrawnWhereTheirNumbersSay) {
  const FracdistRun r = fracdist_example();
  // Both files must describe the same 101 grid points before their curves are compared.
  ASSERT_EQ(r.plot.size(), 101u);
  ASSERT_EQ(r.pct.size(), 101u);
  ASSERT_EQ(run(r.dir, "'" EQPLOT "' fracdist FOR007.DAT -o plot.svg > /dev/null"), 0);
  // With --model the curves are named from the model file; without -o the output is named PCT.svg
  // after the input.
  ASSERT_EQ(run(r.dir, "'" EQPLOT "' fracdist --model CUGLY.DAT PCT.DAT > /dev/null"), 0);
  // Species 13 and 14 of the model are CuL and CuL2, 1 is the free copper ion.
  const struct {
    const char* file;
    const std::vector<std::vector<double>>& values;
  } files[] = {{"/plot.svg", r.plot}, {"/PCT.svg", r.pct}};
  for (const auto& f : files) {
    const std::string ch = probe::chart(probe::slurp(r.dir + f.file), "distribution");
    const probe::Map mx = probe::axis(ch, "x"), my = probe::axis(ch, "y");
    const struct {
      const char* name;
      std::size_t species;
    } curves[] = {{"CUGLY", 12}, {"CUGLY2", 13}, {"CU", 0}};
    for (const auto& c : curves) {
      const probe::Series s = probe::series(ch, c.name);
      ASSERT_TRUE(s.found) << f.file << " " << c.name;
      for (std::size_t p : {0, 20, 30, 50, 80}) {
        // A grid index maps to pH as the initial pH plus index times step, so index 20 lies 20
        // steps above the start.
        const double ph = r.grid[0] + static_cast<double>(p) * r.grid[2];
        EXPECT_TRUE(probe::on_line(s, mx(ph), my(f.values[p][c.species])))
            << f.file << " " << c.name << " at pH " << ph;
      }
    }
    // The free proton and hydroxide are no distribution of anything.
    EXPECT_FALSE(probe::series(ch, "H").found);
    EXPECT_FALSE(probe::series(ch, "OH").found);
    // A formula with a repeated group shows that names are built from the model's stoichiometries.
    EXPECT_TRUE(probe::series(ch, "CU2(OH)2").found);
    EXPECT_NE(ch.find("CU(II)-GLYCINE 1:2"), std::string::npos);
  }
}

TEST(EqplotFracdist, CurvesAreNeverNamedByGuess) {
  const FracdistRun r = fracdist_example();
  // A percent file alone: numbered curves, and a note saying why.
  const eqplot::Distribution pct = eqplot::read_fracdist_output(r.dir + "/PCT.DAT");
  // Without a model, the curves can only be numbered, and a note explains why.
  const eqplot::CurveChoice numbered = eqplot::choose_curves(pct, std::nullopt, 0, "");
  ASSERT_EQ(numbered.names.size(), 15u);
  // Curve numbers start at 1, so index 13 is "curve 14".
  EXPECT_EQ(numbered.names[13], "curve 14");
  EXPECT_EQ(numbered.notes.size(), 1u);
  // A plot file of a run that left species 1 out: its curves cannot be told apart by number.
  std::string plot = probe::slurp(r.dir + "/FOR007.DAT");
  // The counts line begins with the listed count; replacing its first four characters, "  15",
  // with "  14" declares one species fewer per point.
  const std::size_t counts = plot.find("  15  15   3");
  ASSERT_NE(counts, std::string::npos);
  plot.replace(counts, 4, "  14");
  std::string cut;  // drop the first line of every point block
  std::istringstream in(plot);
  int n = 0;
  for (std::string line; std::getline(in, line); ++n) {
    const bool block = n >= 3 && n < 3 + 101 * 15;
    if (!block || (n - 3) % 15 != 0) cut += line + "\n";
  }
  write(r.dir + "/LEFTOUT.DAT", cut);
  const eqplot::Distribution left = eqplot::read_fracdist_output(r.dir + "/LEFTOUT.DAT");
  // all_listed becomes false because fewer species are listed than the total.
  EXPECT_FALSE(left.all_listed);
  const eqplot::CurveChoice c = eqplot::choose_curves(left, std::nullopt, 0, "");
  EXPECT_EQ(c.names.front(), "curve 1");
  EXPECT_EQ(c.notes.size(), 1u);
  const eqplot::Model model = eqplot::read_fracdist_model(r.dir + "/CUGLY.DAT");
  // With a model but an incomplete listing, the curves cannot be matched to species, so
  // choose_curves throws instead of guessing.
  EXPECT_THROW(eqplot::choose_curves(left, model, 0, "CUGLY.DAT"), eqplot::FileError);
  // The component chosen: only the species holding glycine.
  const eqplot::Distribution full = eqplot::read_fracdist_output(r.dir + "/FOR007.DAT");
  // Passing 2 as the component keeps only the species that contain that component, in model order.
  const eqplot::CurveChoice gly = eqplot::choose_curves(full, std::nullopt, 2, "");
  const std::vector<std::string> expected = {"GLY", "GLYH", "GLYH2", "CUGLY", "CUGLY2"};
  EXPECT_EQ(gly.names, expected);
}

// Every reader must throw FileError whose message starts with the file path and contains the line
// and reason given for the case.
TEST(EqplotFiles, BadInputNamesFileAndLine) {
  const std::string dir = scratch();
  // clang-format off
  const struct { const char* what; const char* kind; std::string text; std::string message; } cases[] = {
    {"report without RESULTS", "stabfit", " DATA\n\n",
     "no RESULTS table"},
    {"a row that is no number", "stabfit",
     "\f\n               VB         A        PH    PHCALC      DIFF\n"
     "   1        0.000    -0.500     2.7x0     2.761    -0.001\n\n",
     ":3: not a number: pH (columns 28-37)"},
    {"plot file cut in a block", "fracdist",
     "T\n    2.0000   12.0010    0.1000\n   2   2   2\n   10\n  990\n    5\n",
     ":7: the file ends before the end mark -1"},
    {"plot file without its species table", "fracdist",
     "T\n    2.0000   12.0010    0.1000\n   2   2   2\n   10\n  990\n -1\n  1     0.0000   1   0\n",
     ":8: the file ends inside the species table"},
    {"percent file with a short line", "fracdist",
     "   2.00  998.    2.\n   2.10  996.\n",
     ":2: the pH 2.10 has 1 values, the first pH 2"},
    {"model file without species end", "model",
     "T\nM        0.05000\nH        1.00000\n\n   50.0\n  0.0000 1  1 1  0\n",
     ":7: the file ends before the end of the species"},
  };
  // clang-format on
  for (const auto& c : cases) {
    // All cases reuse one file path, and each write overwrites the previous case's text.
    const std::string file = dir + "/bad.dat";
    write(file, c.text);
    try {
      if (std::string(c.kind) == "stabfit") eqplot::read_stabfit_report(file);
      if (std::string(c.kind) == "fracdist") eqplot::read_fracdist_output(file);
      if (std::string(c.kind) == "model") eqplot::read_fracdist_model(file);
      // This line is reached only if the reader returned without throwing.
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const eqplot::FileError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(file, 0), 0u) << c.what << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << c.what << ": " << e.what();
    }
  }
}

// Components appear in the given order and zero counts are skipped; a negative H count is written
// as OH, and a count above 1 follows the name or the bracketed group, so {2, 0, -2} gives
// CU2(OH)2.
TEST(EqplotFiles, Formulas) {
  const std::vector<std::string> cu_gly_h = {"CU", "GLY", "H"};
  // clang-format off
  const struct { std::vector<int> stoich; const char* formula; } cases[] = {
    {{1, 2, 0}, "CUGLY2"}, {{0, 1, 2}, "GLYH2"}, {{0, 0, -1}, "OH"},
    {{1, 0, -1}, "CUOH"}, {{2, 0, -2}, "CU2(OH)2"}, {{0, 0, 1}, "H"}, {{1, 1, -1}, "CUGLYOH"},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(eqplot::formula(cu_gly_h, c.stoich), c.formula);
}

}  // namespace
