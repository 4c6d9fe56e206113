// superquad.h: a SUPERQUAD input file (.sup) as a whole fitting job: its model, amounts,
// electrode and refinement flags, every titration and point.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "data_readers.h"
#include "model.h"

namespace eq {

Job read_superquad_job(const std::filesystem::path& file);

// The same on the file's bytes already in memory (`file` names it in messages and results).
Job parse_superquad_job(std::string_view text, const std::filesystem::path& file);

// The file as written, every field kept (also those no reader acts on), components numbered
// from 0. Errors are InputError "FILE:LINE: problem".
struct SuperquadFile {
  struct Species {
    double log_beta = 0;
    std::vector<int> coef;
    int flag = 0;  // 1: refine
    long line = 0;
  };
  struct Electrode {
    int n = 1;          // electrons; the slope is the Nernst slope divided by n
    int component = 0;  // the component it senses
    double e0 = 0;      // mV
    double sigma_e = 0;
    int flag = 0;
  };
  struct Titration {
    std::vector<double> mmol, buret;  // per component: mmol in the vessel, mol/L in the titrant
    std::vector<int> key, amount_flag, extra;
    double v0 = 0, sigma_v = 0;
    Electrode electrode;
    std::vector<Point> points;  // volume and emf (in `ph`), with their lines
  };
  std::string title;
  std::vector<int> control;
  std::vector<std::string> components;
  double temperature_c = 25;
  std::vector<Species> species;
  std::vector<Titration> titrations;
};

SuperquadFile parse_superquad(std::string_view text, const std::string& name);

// The Nernst slope in mV per decade at a temperature in degrees Celsius: ln(10) R T / F.
double nernst_slope_mv(double temperature_c);

// Titration `options.titration` of a SUPERQUAD file as a data set: pH = (E0 - emf) / slope with
// the file's E0 and slope unless the options gives its own, and the file's amounts.
DataSet superquad_data(std::string_view text, const std::string& name, const DataOptions& options);

}  // namespace eq
