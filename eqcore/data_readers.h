// data_readers.h: the points of one titration from a data file: CSV (any delimiter), two-column
// xy, a titration of a SUPERQUAD file, or a classic FOR004.DAT of stabfit or acidfit. Errors are
// eq::InputError naming the file and line.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model.h"

namespace eq {

struct DataOptions {
  std::string format = "csv";  // csv, xy, superquad, stabfit, acidfit
  std::string volume_column;   // a header name or a 1-based number; empty: the format's default
  std::string ph_column;       // pH read directly, or
  std::string emf_column;      // emf in mV, with e0 and slope: pH = (e0 - emf) / slope
  std::optional<double> e0;
  std::optional<double> slope;
  int titration = 1;  // which titration of a file that holds several (superquad), 1-based
};

// What a file says about its titration besides the points, where it says it (classic and
// superquad files). Amounts are in the modern convention: analytical totals of the components
// as the species are written, the proton total including the ligand's own protons and any
// strong acid; the titrant's base is a negative proton concentration.
struct DataAmounts {
  std::optional<double> initial_volume_ml;
  std::vector<std::pair<std::string, double>> mmol;          // component name, millimoles
  std::vector<std::pair<std::string, double>> titrant_conc;  // component name, mol/L
  // The name under which `mmol` and `titrant_conc` list the proton (a stabfit file's last
  // component, the component a SUPERQUAD file's electrode senses, which must be named as a
  // proton: H, H+, PROTON or HYDROGEN); empty when the file names no amounts. The file's names
  // need not be the job's: the proton can be matched by this alone.
  std::string proton;
};

struct DataSet {
  std::vector<Point> points;
  DataAmounts amounts;
};

DataSet read_data(const std::filesystem::path& file, const DataOptions& options);

// The same on a file's bytes already in memory; `name` stands for the file in messages.
DataSet parse_data(std::string_view text, const std::string& name, const DataOptions& options);

}  // namespace eq
