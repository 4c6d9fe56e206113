// model.h: a fitting job as the modern programs hold it: components, species, titrations with
// their points, and the fit's settings. Sizes are dynamic; nothing here is tied to the
// classic programs' tables.
#pragma once

#include <cstddef>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace eq {

// Bad input. The message names the place (file, line or key) and the problem, ready to print
// after the program's name: "glycine.toml: species 2 (H2L): stoich: unknown component 'M'".
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Component {
  std::string name;
  bool proton = false;
};

// A complex formed from the components: beta = [species] / prod [component]^stoich.
// The free components themselves are not listed (log beta 0, stoichiometry a unit vector).
struct Species {
  std::string name;
  std::vector<int> stoich;  // one coefficient per component, in the job's component order
  double log_beta = 0;
  bool refine = false;
};

struct Point {
  double volume_ml = 0;  // titrant added
  double ph = 0;         // measured (for emf data: converted with the electrode's e0 and slope)
  long line = 0;         // line of the data file it came from, for messages (0: none)
};

struct Titration {
  std::string data;             // the data file as the job names it (messages, results)
  std::filesystem::path path;   // the data file, resolved
  double initial_volume_ml = 0;
  std::vector<double> initial_mmol;  // analytical totals per component in the vessel
  std::vector<double> titrant_conc;  // mol/L per component in the titrant (a base: negative H)
  std::vector<bool> refine_mmol;     // per component: is this total refined
  double ph_min = -std::numeric_limits<double>::infinity();  // points outside are not fitted
  double ph_max = std::numeric_limits<double>::infinity();
  std::vector<Point> points;
};

enum class Weights { unit, slope };

struct FitSettings {
  Weights weights = Weights::unit;
  double sigma_ph = 0.0025;
  double sigma_volume = 0.005;
  int max_iterations = 100;
};

struct Job {
  std::string title;
  std::filesystem::path source;  // the job file (or .sup file) read
  std::vector<Component> components;
  std::size_t proton = 0;  // index of the proton component
  std::vector<Species> species;
  std::vector<Titration> titrations;
  FitSettings fit;
  // The component whose total the report's species distribution divides (empty: the first
  // component that is not the proton).
  std::string report_component;
};

}  // namespace eq
