// readers_test.cpp: the data readers (CSV, xy, SUPERQUAD, classic FOR004.DAT files), the
// classic export and `eqfit import`, on small fixtures and on the real data sets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "classic_export.h"
#include "data_readers.h"
#include "superquad.h"

namespace {

const std::string datasets = DATASETS;
const std::string examples = EXAMPLES;

eq::DataOptions csv(std::string volume = "", std::string ph = "") {
  eq::DataOptions s;
  s.volume_column = std::move(volume);
  s.ph_column = std::move(ph);
  return s;
}

std::string error_of(std::string_view text, const eq::DataOptions& options,
                     const std::string& name = "t.csv") {
  try {
    eq::parse_data(text, name, options);
  } catch (const eq::InputError& e) {
    return e.what();
  }
  return "(no error)";
}

std::string slurp_file(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every delimiter, header and comment lines, columns by name or number: the same two points.
TEST(TableReader, DelimitersHeadersAndColumns) {
  const struct {
    const char* label;
    const char* text;
    eq::DataOptions options;
  } cases[] = {
      {"comma, by name", "# a comment\nvolume_mL,emf,pH\n0.5,200,2.25\n1.0,190,2.5\n",
       csv("volume_mL", "pH")},
      {"comma, by number", "vol,pH,x\n0.5,2.25,a\n1.0,2.5,b\n", csv("1", "2")},
      {"semicolon, decimal comma", "Volume;pH\r\n0,5;2,25\r\n1,0;2,5\r\n", csv()},
      {"tab, quoted header", "\"V (mL)\"\t\"pH\"\n0.5\t2.25\n\n1.0\t2.5\n", csv("V (mL)", "PH")},
      {"blanks, no header", "  0.5   2.25\n1.0 2.5", csv()},
      {"title line, then header", "Titration 3, 25 C\nV pH\n0.5 2.25\n# mid comment\n1 2.5\n",
       csv("V", "pH")},
      {"BOM and CR LF", "\xEF\xBB\xBFV,pH\r\n+0.5,2.25\r\n1e0,25E-1\r\n", csv()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const eq::DataSet d = eq::parse_data(c.text, "t.csv", c.options);
    ASSERT_EQ(d.points.size(), 2u);
    EXPECT_DOUBLE_EQ(d.points[0].volume_ml, 0.5);
    EXPECT_DOUBLE_EQ(d.points[0].ph, 2.25);
    EXPECT_DOUBLE_EQ(d.points[1].volume_ml, 1.0);
    EXPECT_DOUBLE_EQ(d.points[1].ph, 2.5);
    EXPECT_TRUE(d.amounts.mmol.empty());
  }
}

TEST(TableReader, EmfColumnWithElectrode) {
  eq::DataOptions s;
  s.emf_column = "emf_mV";
  s.e0 = 407.24;
  s.slope = 59.1686;
  const eq::DataSet d = eq::parse_data("volume_mL,emf_mV\n0.625,273.2\n", "t.csv", s);
  ASSERT_EQ(d.points.size(), 1u);
  EXPECT_NEAR(d.points[0].ph, (407.24 - 273.2) / 59.1686, 1e-12);
  EXPECT_EQ(d.points[0].line, 2);
}

// Refusals: the message names the file and line, or the column; a pH that cannot be read is
// never taken as 0 and a faulty row is never passed over as a header.
TEST(TableReader, Refusals) {
  eq::DataOptions emf_only;
  emf_only.emf_column = "2";
  const struct {
    const char* label;
    const char* text;
    eq::DataOptions options;
    const char* message;
  } cases[] = {
      {"non-number after data", "V,pH\n0.5,2.25\n1.0,x7\n", csv(),
       "t.csv:3: column 2: 'x7' is not a number"},
      {"text line after data", "V,pH\n0.5,2.25\nend of data\n", csv(),
       "t.csv:3: column 1: 'end of data' is not a number"},
      {"first row's pH unreadable", "V,pH\n0.5,?\n1.0,2.5\n", csv(),
       "t.csv:2: column 2: '?' is not a number"},
      {"empty field", "V,pH\n0.5,\n", csv(), "t.csv:2: column 2: empty, not a number"},
      {"missing column", "V pH\n0.5 2.25\n1.0\n", csv(), "t.csv:3: no column 2 in this line"},
      {"column beyond the row", "V,pH\n0.5,2.25\n", csv("1", "4"),
       "t.csv:2: no column 4 in this line (2 fields)"},
      {"column name not in header", "V,pH\n0.5,2.25\n", csv("V", "pH_derived"),
       "t.csv: no column named 'pH_derived' in the header"},
      {"empty data set", "# nothing\nV,pH\n\n", csv(), "t.csv: no data"},
      {"empty file", "", csv(), "t.csv: no data"},
      {"column 0", "1 2\n", csv("0", "2"), "t.csv: column 0: columns are numbered from 1"},
      {"emf without e0", "1 200\n", emf_only, "t.csv: an emf column needs e0 and slope"},
      {"infinite value", "V,pH\n0.5,1e999\n", csv(), "t.csv:2: column 2: '1e999' is not a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(error_of(c.text, c.options).rfind(c.message, 0), 0u) << error_of(c.text, c.options);
  }
}

// The real files: every point, the values of the first and last.
TEST(TableReader, RealDataSets) {
  eq::DataOptions gly = csv("volume_mL", "pH_derived");
  eq::DataSet d = eq::read_data(datasets + "/pyes-libeq-glycine/titration_1.csv", gly);
  ASSERT_EQ(d.points.size(), 183u);
  EXPECT_DOUBLE_EQ(d.points.front().volume_ml, 0.625);
  EXPECT_DOUBLE_EQ(d.points.front().ph, 2.2654);
  EXPECT_DOUBLE_EQ(d.points.back().ph, 11.6690);

  eq::DataOptions xy;
  xy.format = "xy";
  d = eq::read_data(datasets + "/titrafit-phosphoric/phosphoric acid.xy", xy);
  ASSERT_EQ(d.points.size(), 77u);
  EXPECT_DOUBLE_EQ(d.points.front().ph, 2.7);
  EXPECT_DOUBLE_EQ(d.points.back().volume_ml, 35.5);

  d = eq::read_data(datasets + "/naikymen-phosphoric/titrPho.csv", csv("Volume.mL", "pH"));
  ASSERT_EQ(d.points.size(), 86u);
  EXPECT_DOUBLE_EQ(d.points.front().ph, 1.44);
}

TEST(TableReader, MissingFileIsNamed) {
  try {
    eq::read_data("/nonexistent/data.csv", csv());
    FAIL();
  } catch (const eq::InputError& e) {
    EXPECT_EQ(std::string(e.what()), "/nonexistent/data.csv: cannot open the file");
  }
}

// ---- SUPERQUAD ----

// Each sample: titrations, points per titration, components, species and the first species'
// flag; the electrode's pH at the ends of titration 1 as the format's notes give them.
TEST(Superquad, EverySampleWhole) {
  const struct {
    const char* file;
    std::vector<std::size_t> points;
    std::size_t components, species;
  } cases[] = {
      {"pyes-libeq-edta/hedtac.sup", {257, 241}, 2, 5},
      {"apes-pytrenal/import_sample1.sup", {101}, 2, 8},
      {"apes-pytrenal/import_sample2.sup", {61, 91}, 3, 11},
      {"apes-pytrenal/import_sample3.sup", {131, 111, 61}, 2, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const eq::Job job = eq::read_superquad_job(datasets + "/" + c.file);
    ASSERT_EQ(job.titrations.size(), c.points.size());
    for (std::size_t k = 0; k < c.points.size(); ++k)
      EXPECT_EQ(job.titrations[k].points.size(), c.points[k]);
    EXPECT_EQ(job.components.size(), c.components);
    EXPECT_EQ(job.species.size(), c.species);
    EXPECT_EQ(job.proton, c.components - 1);
    EXPECT_TRUE(job.components.back().proton);
    for (const eq::Titration& t : job.titrations)
      for (const eq::Point& p : t.points) {
        EXPECT_GT(p.ph, 1.5);
        EXPECT_LT(p.ph, 11.5);
      }
  }
}

TEST(Superquad, EdtaFileInDetail) {
  const eq::Job job = eq::read_superquad_job(datasets + "/pyes-libeq-edta/hedtac.sup");
  EXPECT_EQ(job.title, "SYSTEM EDTA + H(.1 KCl / KOH) 6-9-2022");
  EXPECT_EQ(job.components[0].name, "EDTA");
  ASSERT_EQ(job.species.size(), 5u);
  EXPECT_EQ(job.species[1].name, "EDTA PROTON2");
  EXPECT_EQ(job.species[1].stoich, (std::vector<int>{1, 2}));
  EXPECT_DOUBLE_EQ(job.species[1].log_beta, 17.0);
  EXPECT_TRUE(job.species[1].refine);
  EXPECT_EQ(job.species[4].name, "PROTON-1");
  EXPECT_DOUBLE_EQ(job.species[4].log_beta, -13.73);
  EXPECT_FALSE(job.species[4].refine);
  const eq::Titration& t = job.titrations[1];
  EXPECT_EQ(t.data, "hedtac.sup#2");
  EXPECT_DOUBLE_EQ(t.initial_volume_ml, 30.402);
  EXPECT_EQ(t.initial_mmol, (std::vector<double>{0.05057, 0.44941}));
  EXPECT_EQ(t.titrant_conc, (std::vector<double>{0.0, -0.081}));
  EXPECT_EQ(t.refine_mmol, (std::vector<bool>{false, false}));
  // Titration 1: p[H] 2.07 at the start and 10.79 at 5.12 mL, with the Nernst slope at 25 C.
  const eq::Titration& t1 = job.titrations[0];
  EXPECT_NEAR(eq::nernst_slope_mv(25.0), 59.159, 0.001);
  EXPECT_NEAR(t1.points.front().ph, (364.50 - 242.09) / eq::nernst_slope_mv(25.0), 1e-12);
  EXPECT_NEAR(t1.points.front().ph, 2.07, 0.005);
  EXPECT_DOUBLE_EQ(t1.points.back().volume_ml, 5.12);
  EXPECT_NEAR(t1.points.back().ph, 10.79, 0.005);

  // One titration of the file as the data of a job's titration, with the amounts.
  eq::DataOptions options;
  options.format = "superquad";
  options.titration = 2;
  const eq::DataSet d = eq::read_data(datasets + "/pyes-libeq-edta/hedtac.sup", options);
  EXPECT_EQ(d.points.size(), 241u);
  EXPECT_EQ(d.amounts.proton, "PROTON");
  EXPECT_EQ(*d.amounts.initial_volume_ml, 30.402);
  EXPECT_EQ(d.amounts.mmol[1], (std::pair<std::string, double>{"PROTON", 0.44941}));
  EXPECT_EQ(d.amounts.titrant_conc[1], (std::pair<std::string, double>{"PROTON", -0.081}));
  // An electrode on another component cannot give a job's titration its pH.
  std::string text = slurp_file(datasets + "/pyes-libeq-edta/hedtac.sup");
  text.replace(text.find("  1 2  364.50"), 13, "  1 1  364.50");
  options.titration = 1;
  EXPECT_EQ(error_of(text, options, "x.sup"),
            "x.sup: titration 1: the electrode senses EDTA, not the proton (H, H+, PROTON or "
            "HYDROGEN); only the whole file as a job (eqfit x.sup) fits what it measures");
  options.titration = 3;
  EXPECT_EQ(error_of(std::string(), options, "x.sup"),
            "x.sup: the file ends where the title should follow");
}

// A small file and its faults, each one line changed.
TEST(Superquad, Refusals) {
  const std::string good =
      "title\n 20 6 2 0\nL\nPROTON\n 25.00\n 10.  1  1  1\n-13.7  0 -1  0\n\n"
      " 1 1 0.1 .0 0\n 0 2 0.3 -.1 0 0\n\n 30.0 0.003\n 1 2 400. 0.3 0\n\n"
      " 0.0 250.\n 0.1 240.\n\n";
  const eq::Job job = eq::parse_superquad_job(good, "t.sup");
  ASSERT_EQ(job.titrations.size(), 1u);
  ASSERT_EQ(job.titrations[0].points.size(), 2u);
  EXPECT_EQ(job.titrations[0].points[1].line, 16);
  EXPECT_NEAR(job.titrations[0].points[1].ph, 160.0 / eq::nernst_slope_mv(25), 1e-12);

  const struct {
    const char* label;
    const char* from;
    const char* to;
    const char* message;
  } cases[] = {
      {"no components", " 20 6 2 0", " 20 6 0 0", "t.sup:2: the number of components"},
      {"short species", " 10.  1  1  1", " 10.  1  1", "t.sup:6: a species line holds log beta, 2"},
      {"bad log beta", " 10.  1  1  1", " 1O.  1  1  1",
       "t.sup:6: log beta: '1O.' is not a number"},
      {"flag 2", " 10.  1  1  1", " 10.  1  1  2", "t.sup:6: the refinement flag is 2"},
      {"component 3", " 0 2 0.3", " 0 3 0.3", "t.sup:10: component number 3 is not 1 to 2"},
      {"amount twice", " 0 2 0.3", " 0 1 0.3", "t.sup:10: a second amount line for component 1"},
      {"no V0", " 30.0 0.003", " 30.0", "t.sup:12: the volume line holds V0"},
      {"V0 zero", " 30.0 0.003", " 0. 0.003", "t.sup:12: the initial volume V0 must be above"},
      {"two electrodes", " 1 2 400. 0.3 0\n", " 1 2 400. 0.3 0\n 1 2 400. 0.3 0\n",
       "t.sup:14: a second electrode line"},
      {"three-field data", " 0.1 240.", " 0.1 240. 3", "t.sup:16: a data line holds a volume and"},
      {"no data", "\n 0.0 250.\n 0.1 240.\n", "\n", "t.sup: titration 1 has no data lines"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::string text = good;
    const std::size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::string(c.from).size(), c.to);
    std::string message = "(no error)";
    try {
      eq::parse_superquad_job(text, "t.sup");
    } catch (const eq::InputError& e) {
      message = e.what();
    }
    EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
  }
}

// ---- classic FOR004.DAT files ----

eq::DataOptions classic(const char* format) {
  eq::DataOptions s;
  s.format = format;
  return s;
}

TEST(ClassicFiles, StabfitExampleAmountsInTheModernConvention) {
  const eq::DataSet d = eq::read_data(examples + "/stabfit/FOR004.DAT", classic("stabfit"));
  ASSERT_EQ(d.points.size(), 61u);
  EXPECT_DOUBLE_EQ(d.points[0].ph, 2.7603);
  EXPECT_DOUBLE_EQ(d.points[60].volume_ml, 6.0);
  EXPECT_EQ(d.points[0].line, 16);
  // 0.40 mmol HYDROGEN and 0.20 mmol excess acid are one proton total of 0.60 mmol; the
  // 0.1 N base is a titrant of -0.1 mol/L protons.
  using Amounts = std::vector<std::pair<std::string, double>>;
  EXPECT_EQ(d.amounts.mmol, (Amounts{{"GLYCINE", 0.4}, {"COPPER", 0.1}, {"HYDROGEN", 0.4 + 0.2}}));
  EXPECT_EQ(d.amounts.titrant_conc, (Amounts{{"GLYCINE", 0}, {"COPPER", 0}, {"HYDROGEN", -0.1}}));
  EXPECT_EQ(*d.amounts.initial_volume_ml, 50.0);
  EXPECT_EQ(d.amounts.proton, "HYDROGEN");
}

// Implied decimals and columns exactly as stabfit reads them: millimoles with 5, the rest with
// 4; the pH correction, added by stabfit to its calculated pH, taken off the measured one.
TEST(ClassicFiles, StabfitImpliedDecimals) {
  const std::string file =
      "TITLE\n"
      "LIGAND       500\n"  // 500 in F8.5: 0.005 mmol
      "HYDROGEN 0.01   \n"
      "END\n"
      "  500000   1000   200   -100\n"  // V0 50, 0.1 N, 0.02 mmol acid, correction -0.01
      " 9.5     1  1 1  1\n"
      " 0.0     0\n"
      "       0  27603  -9.0\n"  // volume 0, pH 2.7603
      "  1.5E-1  2.80+0\n";      // exponents: 0.15 mL, pH 2.80
  const eq::DataSet d = eq::parse_data(file, "F.DAT", classic("stabfit"));
  ASSERT_EQ(d.points.size(), 2u);
  EXPECT_DOUBLE_EQ(d.points[0].volume_ml, 0);
  EXPECT_DOUBLE_EQ(d.points[0].ph, 2.7603 + 0.01);
  EXPECT_DOUBLE_EQ(d.points[1].volume_ml, 0.15);
  EXPECT_DOUBLE_EQ(d.points[1].ph, 2.80 + 0.01);
  EXPECT_DOUBLE_EQ(d.amounts.mmol[0].second, 0.005);
  EXPECT_DOUBLE_EQ(d.amounts.mmol[1].second, 0.01 + 0.02);
  EXPECT_DOUBLE_EQ(d.amounts.titrant_conc[1].second, -0.1);
  EXPECT_DOUBLE_EQ(*d.amounts.initial_volume_ml, 50.0);
}

TEST(ClassicFiles, AcidfitExampleAndImpliedDecimals) {
  eq::DataSet d = eq::read_data(examples + "/acidfit/FOR004.DAT", classic("acidfit"));
  ASSERT_EQ(d.points.size(), 102u);
  EXPECT_DOUBLE_EQ(d.points[0].volume_ml, 0.05);
  EXPECT_DOUBLE_EQ(d.points[0].ph, 1.9182);
  EXPECT_TRUE(d.amounts.mmol.empty());
  d = eq::parse_data("T\r\n   10000   27603\r\n     25.  3.1234", "F", classic("acidfit"));
  ASSERT_EQ(d.points.size(), 2u);
  EXPECT_DOUBLE_EQ(d.points[0].volume_ml, 1.0);
  EXPECT_DOUBLE_EQ(d.points[0].ph, 2.7603);
  EXPECT_DOUBLE_EQ(d.points[1].volume_ml, 25.0);
}

TEST(ClassicFiles, Refusals) {
  const std::string stab_head =
      "T\nL        0.1\nH        0.3\n\n 30.0  0.1\n 9.5     1  1 1  1\n\n";
  const struct {
    const char* label;
    const char* format;
    std::string text;
    const char* message;
  } cases[] = {
      {"acidfit: blank line", "acidfit", "T\n  1.0  2.0\n\n", "F:3: a blank line among the points"},
      {"acidfit: no pH", "acidfit", "T\n  1.0000\n", "F:2: no pH in columns 9-16"},
      {"acidfit: tab", "acidfit", "T\n1.0\t2.0\n", "F:2: the volume (columns 1-8) is not a number"},
      {"acidfit: title only", "acidfit", "T\n", "F: no data"},
      {"stabfit: no component", "stabfit", "T\nL        0\n", "F: no component"},
      {"stabfit: ends early", "stabfit", "T\nL        0.1\nH        0.3\n\n 30.0",
       "F: the file ends inside the species lines"},
      {"stabfit: bad tag", "stabfit", "T\nL        0.1\n\n 30.0\n 9.5     x  1\n",
       "F:5: a tag (columns 9-10) is not a whole number"},
      {"stabfit: V0 zero", "stabfit", "T\nL        0.1\n\n  0.0\n", "F:4: the initial volume must"},
      {"stabfit: bad guess", "stabfit", stab_head + "  0.0000  2.0000 -9.0    x\n",
       "F:8: a guess (columns 25-32) is not a number"},
      {"stabfit: no points", "stabfit", stab_head, "F: no data"},
      {"stabfit: 8 components", "stabfit",
       "T\nA        1\nB        1\nC        1\nD        1\n"
       "E        1\nF        1\nG        1\nH        1\n",
       "F:9: more than 7 components"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string m = error_of(c.text, classic(c.format), "F");
    EXPECT_EQ(m.rfind(c.message, 0), 0u) << m;
  }
}

// ---- export to the classic programs ----

// The copper(II)-glycine system of the stabfit example, with the constants that made its curve
// and the amounts of its data file.
eq::Job copper_glycine() {
  eq::Job job;
  job.title = "Cu(II)-glycine, exported";
  job.components = {{"L", false}, {"H", true}, {"Cu", false}};  // the proton not last
  job.proton = 1;
  job.species = {{"HL", {1, 1, 0}, 9.65, true},
                 {"H2L", {1, 2, 0}, 12.09, true},
                 {"CuL", {1, 0, 1}, 8.31, true},
                 {"CuL2", {2, 0, 1}, 15.23, true},
                 {"OH", {0, -1, 0}, -13.79, false}};
  const eq::DataSet d = eq::read_data(examples + "/stabfit/FOR004.DAT", classic("stabfit"));
  eq::Titration t;
  t.data = "FOR004.DAT";
  t.initial_volume_ml = *d.amounts.initial_volume_ml;
  t.initial_mmol = {0.4, 0.6, 0.1};
  t.titrant_conc = {0, -0.1, 0};
  t.refine_mmol = {false, false, false};
  t.points = d.points;
  job.titrations.push_back(t);
  return job;
}

std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs a classic program in `dir` with `answers` on standard input; its terminal output.
std::string run_classic(const std::filesystem::path& dir, const std::string& program,
                        const std::string& answers, const std::string& args = "") {
  std::ofstream(dir / "answers.txt") << answers;
  const std::string cmd = "cd '" + dir.string() + "' && '" + program + "' " + args +
                          " < answers.txt > terminal.txt 2> stderr.txt";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << slurp(dir / "stderr.txt");
  return slurp(dir / "terminal.txt");
}

struct ScratchDir {
  std::filesystem::path path;
  ScratchDir() {
    path = std::filesystem::temp_directory_path() /
           ("eqfit-readers-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~ScratchDir() {
    if (!std::getenv("KEEP")) std::filesystem::remove_all(path);
  }
};

// What the export writes reads back as the same titration, and stabfit and fracdist take it:
// stabfit fits the curve with the constants that made it, fracdist distributes the species.
TEST(ClassicExport, StabfitAndFracdistTakeWhatIsWritten) {
  ScratchDir dir;
  const eq::Job job = copper_glycine();
  EXPECT_TRUE(eq::export_classic(job, dir.path).empty());
  const std::filesystem::path data = dir.path / "titration-1" / "FOR004.DAT";
  const eq::DataSet back = eq::read_data(data, classic("stabfit"));
  ASSERT_EQ(back.points.size(), job.titrations[0].points.size());
  for (std::size_t k = 0; k < back.points.size(); ++k) {
    EXPECT_DOUBLE_EQ(back.points[k].volume_ml, job.titrations[0].points[k].volume_ml);
    EXPECT_DOUBLE_EQ(back.points[k].ph, job.titrations[0].points[k].ph);
  }
  using Amounts = std::vector<std::pair<std::string, double>>;
  EXPECT_EQ(back.amounts.mmol, (Amounts{{"L", 0.4}, {"Cu", 0.1}, {"H", 0.6}}));
  EXPECT_EQ(back.amounts.titrant_conc, (Amounts{{"L", 0}, {"Cu", 0}, {"H", -0.1}}));

  // No echo, leave the options, compute, stop.
  const std::string stab = run_classic(data.parent_path(), STABFIT_EXE, "N\n\n63\n72\n");
  const std::size_t at = stab.rfind("SIGMA PH FIT=");
  ASSERT_NE(at, std::string::npos) << stab;
  EXPECT_LT(std::stod(stab.substr(at + 13, 12)), 0.0001);  // the data's rounding to 4 decimals

  // Every answer RETURN: pH 2 to 12, percentages of the ligand.
  run_classic(dir.path, FRACDIST_EXE, std::string(10, '\n'),
              "MODEL.DAT FOR007.DAT PCT.DAT CONC.DAT");
  std::istringstream pct(slurp(dir.path / "PCT.DAT"));
  double ph = 0, v[8] = {};
  pct >> ph;
  for (double& x : v) pct >> x;
  ASSERT_TRUE(pct) << slurp(dir.path / "PCT.DAT");
  EXPECT_DOUBLE_EQ(ph, 2.0);
  // Species: L, Cu, H, HL, H2L, CuL, CuL2, OH; tenths of a per cent of the ligand's total.
  EXPECT_NEAR(v[0] + v[3] + v[4] + v[5] + 2 * v[6], 1000, 3);
  EXPECT_GT(v[4], v[3]);  // at pH 2, below pK 2.44, H2L outweighs HL
  EXPECT_FALSE(slurp(dir.path / "FOR007.DAT").empty());
}

// What does not fit the classic layouts is refused with the reason; the rest is written.
TEST(ClassicExport, RefusesWhatExceedsTheLayouts) {
  ScratchDir dir;
  // The EDTA titrations have 257 and 241 points; stabfit holds 221.
  const eq::Job edta = eq::read_superquad_job(datasets + "/pyes-libeq-edta/hedtac.sup");
  std::vector<std::string> refused = eq::export_classic(edta, dir.path);
  ASSERT_EQ(refused.size(), 2u);
  EXPECT_EQ(refused[0],
            "titration 1 (hedtac.sup#1): no stabfit FOR004.DAT: 257 points; stabfit holds 221");
  EXPECT_TRUE(std::filesystem::exists(dir.path / "MODEL.DAT"));
  EXPECT_FALSE(std::filesystem::exists(dir.path / "titration-1"));

  eq::Job job = copper_glycine();
  job.titrations[0].titrant_conc[2] = 0.01;  // copper in the titrant
  refused = eq::export_classic(job, dir.path);
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0],
            "titration 1 (FOR004.DAT): no stabfit FOR004.DAT: the titrant holds Cu; "
            "stabfit's titrant is a base only");
  for (int k = 0; k < 6; ++k) job.components.push_back({"X" + std::to_string(k), false});
  for (eq::Species& sp : job.species) sp.stoich.resize(9, 0);
  job.titrations[0].initial_mmol.resize(9, 0.1);
  job.titrations[0].titrant_conc.resize(9, 0.0);
  EXPECT_EQ(eq::export_classic(job, dir.path)[0],
            "titration 1 (FOR004.DAT): no stabfit FOR004.DAT: 9 components; stabfit holds 7");
}

// The stabfit file that `eqfit import` writes from a CSV and a job (a transcript case keeps it
// as it must be written): stabfit reads it and fits the curve with the job's constants.
TEST(Import, StabfitTakesTheImportedFile) {
  ScratchDir dir;
  std::filesystem::copy_file(std::string(IMPORT_CASES) + "/stabfit-from-job/expected/FOR004.DAT",
                             dir.path / "FOR004.DAT");
  const std::string stab = run_classic(dir.path, STABFIT_EXE, "N\n\n63\n72\n");
  const std::size_t at = stab.rfind("SIGMA PH FIT=");
  ASSERT_NE(at, std::string::npos) << stab;
  EXPECT_LT(std::stod(stab.substr(at + 13, 12)), 0.0001);
}

}  // namespace
