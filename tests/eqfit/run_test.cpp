// run_test.cpp: eqfit's runs as a user meets them: the command line and its exit statuses,
// what results.json and residuals.csv hold, and bad input refused with the place named and the
// earlier results left as they were.
#include "run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void put(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

// A scratch folder per test, removed afterwards.
struct Scratch {
  fs::path dir;
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "eqfit-test-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

struct Outcome {
  int status;
  std::string out, err;
};

Outcome run(std::vector<std::string> args) {
  std::ostringstream out, err;
  const int status = eqfit::run(args, out, err, false);
  return {status, out.str(), err.str()};
}

// A small ligand titration, pH measured, one proton total in excess.
const char* base_job = R"(title = "test"
[[component]]
name = "L"
[[component]]
name = "H"
proton = true
[[species]]
name = "HL"
stoich = { L = 1, H = 1 }
log_beta = 9.7
refine = true
[[species]]
name = "OH"
stoich = { H = -1 }
log_beta = -13.76
[[titration]]
data = "data.csv"
volume_column = "volume_mL"
ph_column = "pH"
initial_volume_ml = 30.0
initial_mmol = { L = 0.15, H = 0.20 }
titrant_conc = { H = -0.1 }
)";

const char* base_data =
    "volume_mL,pH\n0.0,3.05\n0.2,3.2\n0.4,3.4\n0.6,8.6\n0.8,9.2\n1.0,9.6\n1.2,9.9\n1.4,10.3\n";

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Each case starts from the working job and data with exactly one thing spoiled, and every string
// in its expected list must appear somewhere in the error text.
TEST(Run, BadInputNamesThePlaceAndLeavesEarlierResults) {
  const struct {
    const char* label;
    std::string job, data;
    std::vector<std::string> expected;  // parts of the message
  } cases[] = {
      {"missing data file",
       replaced(base_job, "\"data.csv\"", "\"absent.csv\""),
       base_data,
       {"absent.csv", "cannot open"}},
      {"bad key",
       replaced(base_job, "ph_column", "ph_colum"),
       base_data,
       {"job.toml:19: titration 1: unknown key 'ph_colum'"}},
      {"unknown component in a stoichiometry",
       replaced(base_job, "{ L = 1, H = 1 }", "{ L = 1, M = 1 }"),
       base_data,
       {"job.toml:9: species 1 (HL): stoich: unknown component 'M'"}},
      {"non-number in the job",
       replaced(base_job, "9.7", "\"9.7\""),
       base_data,
       {"job.toml:10: species 1 (HL): log_beta: not a number"}},
      {"non-number in the data",
       base_job,
       replaced(base_data, "0.4,3.4", "0.4,3.4x"),
       {"data.csv:4"}},
      {"column that does not exist",
       replaced(base_job, "\"pH\"", "\"pH_x\""),
       base_data,
       {"data.csv", "pH_x"}},
      {"empty data set", base_job, "volume_mL,pH\n", {"data.csv"}},
      {"two identical species",
       replaced(base_job, "name = \"OH\"\nstoich = { H = -1 }",
                "name = \"LH\"\nstoich = { H = 1, L = 1 }"),
       base_data,
       {"job.toml:12: species 2 (LH): the same stoichiometry as species 1 (HL)"}},
      {"TOML syntax",
       replaced(base_job, "log_beta = 9.7", "log_beta = = 9.7"),
       base_data,
       {"job.toml:10:"}},
      {"no proton",
       replaced(base_job, "proton = true\n", ""),
       base_data,
       {"job.toml:", "exactly one component must be the proton"}},
      {"amount of an unknown component",
       replaced(base_job, "titrant_conc = { H", "titrant_conc = { Na"),
       base_data,
       {"job.toml:", "titrant_conc: unknown component 'Na'"}},
      {"a point without a solution",
       replaced(replaced(base_job, "H = 0.20", "H = -0.20"), "name = \"OH\"\nstoich = { H = -1 }",
                "name = \"H2L\"\nstoich = { H = 2, L = 1 }"),
       base_data,
       {"data.csv:2: titration 1, point 1 (0 mL): the mass balances have no solution"}},
      {"fewer points than parameters",
       base_job,
       "volume_mL,pH\n0.0,3.05\n",
       {"job.toml: 1 fitted points cannot determine 1 parameters"}},
  };
  // A fresh scratch folder per case keeps one case's files from leaking into the next.
  for (const auto& c : cases) {
    Scratch s;
    put(s.dir / "job.toml", c.job);
    put(s.dir / "data.csv", c.data);
    // An earlier results.json is planted so that the checks after the run can show a refused job
    // leaves it byte for byte as it was.
    fs::create_directory(s.dir / "out");
    put(s.dir / "out" / "results.json", "earlier\n");
    // The output folder is passed with --out here, so the default folder named after the job is
    // never involved.
    const Outcome o = run({"--out", (s.dir / "out").string(), (s.dir / "job.toml").string()});
    EXPECT_EQ(o.status, eqfit::bad_input) << c.label;
    EXPECT_EQ(o.out, "") << c.label;
    // An rfind starting at position 0 that returns 0 means the message begins with the program
    // prefix, not merely contains it.
    EXPECT_EQ(o.err.rfind("eqfit: ", 0), 0u) << c.label << ": " << o.err;
    for (const std::string& part : c.expected)
      EXPECT_NE(o.err.find(part), std::string::npos) << c.label << ": " << o.err;
    EXPECT_EQ(slurp(s.dir / "out" / "results.json"), "earlier\n") << c.label;
    // The refused run must not create residuals.csv, so neither output file is touched.
    EXPECT_FALSE(fs::exists(s.dir / "out" / "residuals.csv")) << c.label;
  }
}

// With no job file there is no folder to read data from or write results into.
TEST(Run, MissingJobFile) {
  Scratch s;
  const Outcome o = run({(s.dir / "nothere.toml").string()});
  EXPECT_EQ(o.status, eqfit::bad_input);
  EXPECT_NE(o.err.find("nothere.toml: cannot be read"), std::string::npos) << o.err;
  // The default results folder is named after the job, and it must not be created for a job that
  // cannot be read.
  EXPECT_FALSE(fs::exists(s.dir / "nothere"));
}

// Usage errors get their own status, while --help and --version succeed with the fitted status and
// write to standard output.
TEST(Run, CommandLine) {
  const struct {
    std::vector<std::string> args;
    int status;
    const char* out_part;
    const char* err_part;
  } cases[] = {
      {{}, eqfit::usage, "", "no job file given"},
      {{"--frobnicate", "job.toml"}, eqfit::usage, "", "unknown option --frobnicate"},
      {{"a.toml", "b.toml"}, eqfit::usage, "", "one job at a time"},
      {{"--out"}, eqfit::usage, "", "--out needs a folder"},
      {{"--help"}, eqfit::fitted, "usage: eqfit", ""},
      {{"--version"}, eqfit::fitted, "eqfit ", ""},
  };
  // An empty out_part or err_part always matches, because find of an empty string returns 0, so
  // those cases check only the other stream.
  for (const auto& c : cases) {
    const Outcome o = run(c.args);
    // The first argument is enough to tell the cases apart in a failure message; the empty
    // argument list is labelled "(none)".
    const std::string label = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(o.status, c.status) << label;
    EXPECT_NE(o.out.find(c.out_part), std::string::npos) << label << ": " << o.out;
    EXPECT_NE(o.err.find(c.err_part), std::string::npos) << label << ": " << o.err;
  }
}

// The glycine example, results in a folder named after the job beside it (the default).
TEST(Run, ResultsOfTheGlycineExample) {
  // The example files are copied into the scratch folder because the results folder is created
  // beside the job.
  Scratch s;
  for (const char* f :
       {"glycine.toml", "titration_1.csv", "titration_2.csv", "titration_3.csv", "titration_4.csv"})
    fs::copy_file(fs::path(EXAMPLES) / "eqfit/glycine" / f, s.dir / f);
  // Without --out, the results go to a folder named after the job file's stem, here "glycine".
  const Outcome o = run({(s.dir / "glycine.toml").string()});
  ASSERT_EQ(o.status, eqfit::fitted) << o.err;
  // The report line is matched exactly, column spacing and the ± sign included.
  EXPECT_NE(o.out.find("log_beta(HL)          9.579 ± 0.010"), std::string::npos) << o.out;

  const auto json = nlohmann::json::parse(slurp(s.dir / "glycine" / "results.json"));
  EXPECT_EQ(json["converged"], true);
  EXPECT_NEAR(json["sigma_ph"].get<double>(), 0.1, 0.001);
  EXPECT_GT(json["chi2"].get<double>(), 0);
  ASSERT_EQ(json["species"].size(), 3u);
  EXPECT_EQ(json["species"][0]["name"], "HL");
  EXPECT_NEAR(json["species"][0]["log_beta"].get<double>(), 9.579, 0.001);
  EXPECT_GT(json["species"][0]["sd"].get<double>(), 0);
  EXPECT_EQ(json["species"][0]["refined"], true);
  // The third species is not refined, so its standard deviation is written as null rather than as
  // zero.
  EXPECT_TRUE(json["species"][2]["sd"].is_null());
  EXPECT_EQ(json["species"][2]["refined"], false);
  ASSERT_EQ(json["titrations"].size(), 4u);
  EXPECT_EQ(json["titrations"][0]["data"], "titration_1.csv");
  EXPECT_EQ(json["titrations"][0]["points_used"], 71);
  // The tight tolerance expects the amount to be reported as given; the null standard deviation
  // marks it as not fitted.
  EXPECT_NEAR(json["titrations"][0]["mmol"]["H"].get<double>(), 0.4497, 1e-12);
  EXPECT_TRUE(json["titrations"][0]["mmol_sd"]["H"].is_null());
  // The parameters appear in the order of the refined species, and that order indexes the
  // correlation matrix.
  EXPECT_EQ(json["parameters"], (nlohmann::json{"log_beta(HL)", "log_beta(H2L)"}));
  ASSERT_EQ(json["correlation"].size(), 2u);
  // The diagonal of a correlation matrix is exactly 1.
  EXPECT_EQ(json["correlation"][0][0], 1.0);

  // One row per point of every titration; the unfitted ones marked.
  std::istringstream csv(slurp(s.dir / "glycine" / "residuals.csv"));
  std::string line;
  // The first line is the header; every later line is one point.
  std::getline(csv, line);
  EXPECT_EQ(line, "titration,volume_mL,ph_measured,ph_calculated,residual,weight,used");
  int rows = 0, used = 0;
  while (std::getline(csv, line)) {
    ++rows;
    // The used flag is the last field, so a row counts as used when its last character is '1'.
    if (line.back() == '1') ++used;
  }
  // The rows are the points of all four titrations (183 + 102 + 108 + 144 = 537), but only 320 of
  // them entered the fit.
  EXPECT_EQ(rows, 183 + 102 + 108 + 144);
  EXPECT_EQ(used, 320);
}

TEST(Run, AFitThatDoesNotConvergeSaysSoWithItsOwnStatus) {
  Scratch s;
  // Appending a [fit] table that allows a single iteration makes the fit stop before it converges;
  // the TOML table can go at the end because it follows the arrays.
  put(s.dir / "job.toml", std::string(base_job) + "[fit]\nmax_iterations = 1\n");
  put(s.dir / "data.csv", base_data);
  const Outcome o = run({"--out", (s.dir / "out").string(), (s.dir / "job.toml").string()});
  // Non-convergence has its own exit status, distinct from fitted and from bad_input, and
  // results.json is still written.
  EXPECT_EQ(o.status, eqfit::not_converged) << o.err;
  EXPECT_NE(o.out.find("NOT CONVERGED"), std::string::npos) << o.out;
  const auto json = nlohmann::json::parse(slurp(s.dir / "out" / "results.json"));
  EXPECT_EQ(json["converged"], false);
}

}  // namespace
