// classic_files.h: what eqplot reads from the classic programs' files: the RESULTS tables of a
// stabfit report (FOR001.DAT), a fracdist plot file (FOR007.DAT) or percent file, and a
// fracdist model file for the species' formulas. Each reader returns the whole file's content
// or throws FileError naming the file, the line and the problem.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace eqplot {

class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One row of a RESULTS table. A value printed as asterisks (too wide for its field) is NaN.
struct ResultsRow {
  int point = 0;
  double volume_ml = 0, a_value = 0, ph = 0, ph_calc = 0, diff = 0;
  long line = 0;
  // stabfit prints a calculated pH of 0 (and DIFF 0) for a point it could not solve.
  bool computed() const { return ph_calc != 0; }
};

struct ResultsTable {
  long line = 0;             // the line of its column heads
  std::string title;         // of the DATA report written before it, if any
  std::string component1;    // the component the a-value counts, if a DATA report names it
  double sigma_ph_fit = -1;  // the SIGMA PH FIT after the table; -1 if missing
  std::vector<ResultsRow> rows;
};

// Every RESULTS table of a stabfit report file, in the order written. A file without one is
// an error.
std::vector<ResultsTable> read_stabfit_report(const std::filesystem::path& file);

// A species or solid as a fracdist model or plot file lists it.
struct ModelSpecies {
  double log_beta = 0;
  std::vector<int> stoich;  // per component, in the file's order (the proton last)
  bool solid = false;
};

struct Model {
  std::string title;
  std::vector<std::string> components;  // the proton last
  std::vector<ModelSpecies> species;    // dissolved species, then any solids
  std::size_t dissolved = 0;            // how many of them are dissolved species
};

// A fracdist model file: title, components, volume line, species up to their end line; every
// non-blank line after that is taken as a possible solid (the number used is a dialog answer).
Model read_fracdist_model(const std::filesystem::path& file);

// The per cent of every curve over the pH grid, from a plot file or a percent file.
struct Distribution {
  std::string title;
  std::vector<double> ph;
  std::vector<std::vector<double>> percent;  // per curve, per grid point; NaN off the scale
  // From a plot file: its species table and components (the percent file has neither).
  Model model;
  bool all_listed = true;  // false: fracdist left species out, so curves are not species by number
};

// Reads a plot file or a percent file, telling them apart by their first lines.
Distribution read_fracdist_output(const std::filesystem::path& file);

// A chemist's formula of a species from its coefficients: components in the file's order with
// their counts, a positive proton count as H, a negative one as OH ("CU2(OH)2", "GLYH2", "OH").
std::string formula(const std::vector<std::string>& components, const std::vector<int>& stoich);

}  // namespace eqplot
