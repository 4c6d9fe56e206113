// job_file.cpp: the TOML job reader (every key checked, messages with the file, the line and
// the key) and the checks shared by every source of a job.
#include "job_file.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>

#include "data_readers.h"

namespace eq {

namespace {

// What is wrong with species i of a job (its place and the problem), or nothing.
std::string species_problem(const Job& job, std::size_t i) {
  // Checks run in order and only the first problem is returned. A wrong coefficient count comes
  // first, because the later loops index stoich by component.
  const std::size_t n = job.components.size();
  const Species& s = job.species[i];
  const std::string where = "species " + std::to_string(i + 1) + " (" + s.name + "): ";
  if (s.stoich.size() != n) return where + "a coefficient for every component is needed";
  if (!std::isfinite(s.log_beta)) return where + "log_beta is not a finite number";
  // nonzero counts the nonzero coefficients. unit is reset at each of them, so it ends as that
  // component's index only when the last nonzero coefficient is 1. With stoich {L: 1} it is
  // rejected as the free L; {L: 2} and {L: 1, H: 1} pass.
  int nonzero = 0, unit = -1;
  for (std::size_t k = 0; k < n; ++k)
    if (s.stoich[k] != 0) ++nonzero, unit = s.stoich[k] == 1 ? static_cast<int>(k) : -1;
  if (nonzero == 0) return where + "stoich: no component";
  if (nonzero == 1 && unit >= 0)
    return where + "this is the free component " +
           job.components[static_cast<std::size_t>(unit)].name +
           ", a species by itself: do not list it";
  // Only earlier species are compared, so the later of two identical stoichiometries is the one
  // named. This also lets the reader call this while job.species holds only species 0..i.
  for (std::size_t j = 0; j < i; ++j)
    if (job.species[j].stoich == s.stoich)
      return where + "the same stoichiometry as species " + std::to_string(j + 1) + " (" +
             job.species[j].name + "): the model cannot tell them apart";
  return {};
}

// Compares names without regard to case, converting through unsigned char so bytes above 127 are
// valid input to tolower. Only fill uses it, to match the data file's names to the job's
// components.
bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

// Reads one job file; keeps the file's name for messages.
class Reader {
 public:
  // file_ locates relative data files; name_ is the text put in front of every message.
  Reader(const std::filesystem::path& file) : file_(file), name_(file.string()) {}

  // Takes the node's own source line. fail_line treats 0 as "no line" and then prints only the
  // file's name.
  [[noreturn]] void fail(const toml::node& at, const std::string& what) const {
    fail_line(at.source().begin.line, what);
  }
  [[noreturn]] void fail_line(std::size_t line, const std::string& what) const {
    std::ostringstream s;
    s << name_;
    if (line > 0) s << ':' << line;
    s << ": " << what;
    throw InputError(s.str());
  }

  // Unknown keys are refused, so that a misspelt key is not silently ignored.
  void known_keys(const toml::table& t, std::initializer_list<std::string_view> keys,
                  const std::string& where) const {
    // Fails on the first key, in the table's order, that is not in the list.
    for (auto&& [key, value] : t) {
      if (std::find(keys.begin(), keys.end(), key.str()) == keys.end())
        fail(value, where + "unknown key '" + std::string(key.str()) + "'");
    }
  }

  // TOML integers are taken as numbers too. TOML's inf and nan parse as floats and are refused
  // here, so every number a job holds is finite.
  double number(const toml::node& n, const std::string& where) const {
    double v = 0;
    if (auto i = n.as_integer())
      v = static_cast<double>(i->get());
    else if (auto f = n.as_floating_point())
      v = f->get();
    else
      fail(n, where + ": not a number");
    if (!std::isfinite(v)) fail(n, where + ": not a finite number");
    return v;
  }

  std::string text(const toml::node& n, const std::string& where) const {
    auto s = n.as_string();
    if (!s) fail(n, where + ": not a text in quotes");
    return s->get();
  }

  // The name of a [[component]] or [[species]]: present and not empty. `where` ends in ": ".
  std::string required_name(const toml::table& t, const std::string& where) const {
    auto n = t.get("name");
    if (!n) fail(t, where + "key 'name' is missing");
    std::string name = text(*n, where + "name");
    if (name.empty()) fail(*n, where + "name: empty");
    return name;
  }

  bool flag(const toml::node& n, const std::string& where) const {
    auto b = n.as_boolean();
    if (!b) fail(n, where + ": not true or false");
    return b->get();
  }

  // A column: a header name or a 1-based number.
  std::string column(const toml::node& n, const std::string& where) const {
    // A column number is returned as its decimal text, in the same string form as a header name.
    if (auto i = n.as_integer()) {
      if (i->get() < 1 || i->get() > 1000000) fail(n, where + ": a column number counts from 1");
      return std::to_string(i->get());
    }
    std::string s = text(n, where);
    if (s.empty()) fail(n, where + ": empty");
    return s;
  }

  // Names match exactly, case included. fail does not return, so nothing follows the loop.
  std::size_t component(const Job& job, std::string_view name, const toml::node& at,
                        const std::string& where) const {
    for (std::size_t k = 0; k < job.components.size(); ++k)
      if (job.components[k].name == name) return k;
    fail(at, where + ": unknown component '" + std::string(name) + "'");
  }

  // A table of amounts by component name.
  std::vector<std::pair<std::size_t, double>> amounts(const Job& job, const toml::node& n,
                                                      const std::string& where) const {
    // Returns (component index, value) pairs in the table's order. Each key must name a component
    // of the job.
    auto t = n.as_table();
    if (!t) fail(n, where + ": not a table of components, like { L = 0.1, H = 0.3 }");
    std::vector<std::pair<std::size_t, double>> out;
    for (auto&& [key, value] : *t) {
      const std::size_t k = component(job, key.str(), value, where);
      out.emplace_back(k, number(value, where + "." + std::string(key.str())));
    }
    return out;
  }

  Job read(std::string_view source) {
    toml::table root;
    try {
      // A syntax error becomes an InputError carrying the parser's line and description.
      root = toml::parse(source, name_);
    } catch (const toml::parse_error& e) {
      fail_line(e.source().begin.line, std::string(e.description()));
    }
    Job job;
    job.source = file_;
    // Top-level keys are checked before any section is read, so a misspelt section name is
    // reported first.
    known_keys(root, {"title", "component", "species", "titration", "fit", "report"}, "");
    if (auto n = root.get("title")) job.title = text(*n, "title");

    // Components come first, because species, titrations and the report refer to them by name.
    const toml::array* components = array_of_tables(root, "component");
    if (!components || components->empty())
      fail_line(0, "no [[component]]: a job needs its components, one of them the proton");
    for (std::size_t c = 0; c < components->size(); ++c) {
      // The dereference cannot be null, since array_of_tables already checked that every element
      // is a table.
      const toml::table& t = *(*components)[c].as_table();
      const std::string where = "component " + std::to_string(c + 1) + ": ";
      known_keys(t, {"name", "proton"}, where);
      Component comp;
      comp.name = required_name(t, where);
      for (const Component& other : job.components)
        if (other.name == comp.name) fail(*t.get("name"), where + "name '" + comp.name + "' twice");
      if (auto n = t.get("proton")) comp.proton = flag(*n, where + "proton");
      job.components.push_back(comp);
    }
    // job.proton takes the last flagged index. That only matters when there is exactly one, and
    // the check below ensures that.
    std::size_t protons = 0;
    for (std::size_t k = 0; k < job.components.size(); ++k)
      if (job.components[k].proton) job.proton = k, ++protons;
    if (protons != 1)
      fail((*components)[0], "exactly one component must be the proton (proton = true); " +
                                 std::to_string(protons) + " are");

    // [[species]] may be absent, which leaves job.species empty.
    if (const toml::array* species = array_of_tables(root, "species")) {
      for (std::size_t i = 0; i < species->size(); ++i) {
        const toml::table& t = *(*species)[i].as_table();
        std::string where = "species " + std::to_string(i + 1);
        known_keys(t, {"name", "stoich", "log_beta", "refine"}, where + ": ");
        Species s;
        s.name = required_name(t, where + ": ");
        where += " (" + s.name + ")";
        // Every coefficient starts at 0, so components left out of the stoich table take no part
        // in the species.
        s.stoich.assign(job.components.size(), 0);
        auto st = t.get("stoich");
        if (!st) fail(t, where + ": key 'stoich' is missing");
        auto st_table = st->as_table();
        if (!st_table) fail(*st, where + ": stoich: not a table like { L = 1, H = 2 }");
        for (auto&& [key, value] : *st_table) {
          const std::size_t k = component(job, key.str(), value, where + ": stoich");
          auto coefficient = value.as_integer();
          if (!coefficient)
            fail(value, where + ": stoich." + std::string(key.str()) + ": not a whole number");
          // The range check comes before the cast, so the value always fits an int.
          if (coefficient->get() < -1000000 || coefficient->get() > 1000000)
            fail(value, where + ": stoich." + std::string(key.str()) + ": out of range");
          s.stoich[k] = static_cast<int>(coefficient->get());
        }
        auto lb = t.get("log_beta");
        if (!lb) fail(t, where + ": key 'log_beta' is missing");
        s.log_beta = number(*lb, where + ": log_beta");
        if (auto n = t.get("refine")) s.refine = flag(*n, where + ": refine");
        // The species is appended before species_problem runs, because that function reads
        // job.species[i] and the species before it.
        job.species.push_back(s);
        const std::string problem = species_problem(job, i);
        if (!problem.empty()) fail(t, problem);
      }
    }

    // Titrations are read after components and species, since titration() resolves component names
    // against job.components.
    const toml::array* titrations = array_of_tables(root, "titration");
    if (!titrations || titrations->empty()) fail_line(0, "no [[titration]]: nothing to fit");
    for (std::size_t ti = 0; ti < titrations->size(); ++ti)
      job.titrations.push_back(titration(job, *(*titrations)[ti].as_table(), ti));

    if (auto n = root.get("fit")) {
      auto t = n->as_table();
      if (!t) fail(*n, "fit: not a table");
      known_keys(*t, {"weights", "sigma_ph", "sigma_volume", "max_iterations"}, "fit: ");
      if (auto w = t->get("weights")) {
        const std::string s = text(*w, "fit: weights");
        if (s == "unit")
          job.fit.weights = Weights::unit;
        else if (s == "slope")
          job.fit.weights = Weights::slope;
        else
          fail(*w, "fit: weights: \"unit\" or \"slope\", not \"" + s + "\"");
      }
      if (auto v = t->get("sigma_ph")) {
        job.fit.sigma_ph = number(*v, "fit: sigma_ph");
        // The negated comparison keeps the rule "must be positive" correct even for a value that
        // is not a number.
        if (!(job.fit.sigma_ph > 0)) fail(*v, "fit: sigma_ph: must be positive");
      }
      if (auto v = t->get("sigma_volume")) {
        job.fit.sigma_volume = number(*v, "fit: sigma_volume");
        if (job.fit.sigma_volume < 0) fail(*v, "fit: sigma_volume: must not be negative");
      }
      if (auto v = t->get("max_iterations")) {
        auto i = v->as_integer();
        if (!i || i->get() < 1 || i->get() > 1000000)
          fail(*v, "fit: max_iterations: a whole number from 1");
        job.fit.max_iterations = static_cast<int>(i->get());
      }
    }
    if (auto n = root.get("report")) {
      auto t = n->as_table();
      if (!t) fail(*n, "report: not a table");
      known_keys(*t, {"component"}, "report: ");
      // The report component is stored by name, and it must be a known component other than the
      // proton.
      if (auto c = t->get("component")) {
        const std::string name = text(*c, "report: component");
        std::size_t k = 0;
        while (k < job.components.size() && job.components[k].name != name) ++k;
        if (k == job.components.size()) fail(*c, "report: component: unknown component '" + name + "'");
        if (k == job.proton) fail(*c, "report: component: the proton has no distribution to show");
        job.report_component = name;
      }
    }
    return job;
  }

 private:
  // Returns null when the key is absent. A key that is present but not written as [[key]] sections
  // is an error, not a silent skip.
  const toml::array* array_of_tables(const toml::table& root, const char* key) const {
    auto n = root.get(key);
    if (!n) return nullptr;
    auto a = n->as_array();
    if (!a || !a->is_array_of_tables())
      fail(*n, std::string("'") + key + "' must be written as [[" + key + "]] sections");
    return a;
  }

  // Reads one [[titration]]: the job's own keys first, then the data file, then the amounts the
  // job left unset, completed from that file.
  Titration titration(const Job& job, const toml::table& t, std::size_t index) {
    const std::string where = "titration " + std::to_string(index + 1) + ": ";
    known_keys(t,
               {"data", "format", "volume_column", "ph_column", "emf_column", "e0", "slope",
                "titration", "initial_volume_ml", "initial_mmol", "initial_conc", "titrant_conc",
                "refine_mmol", "ph_range"},
               where);
    const std::size_t n = job.components.size();
    Titration ti;
    DataOptions options;
    auto data = t.get("data");
    if (!data) fail(t, where + "key 'data' is missing");
    ti.data = text(*data, where + "data");
    if (ti.data.empty()) fail(*data, where + "data: empty");
    // A relative data path is taken from the job file's folder, not from the current directory.
    ti.path = std::filesystem::path(ti.data).is_absolute() ? std::filesystem::path(ti.data)
                                                           : file_.parent_path() / ti.data;
    if (auto f = t.get("format")) {
      options.format = text(*f, where + "format");
      // Only the format name is checked here; read_data interprets it.
      static const char* formats[] = {"csv", "xy", "superquad", "stabfit", "acidfit"};
      if (std::find(std::begin(formats), std::end(formats), options.format) == std::end(formats))
        fail(*f, where + "format: one of csv, xy, superquad, stabfit, acidfit, not \"" +
                     options.format + "\"");
    }
    if (auto c = t.get("volume_column")) options.volume_column = column(*c, where + "volume_column");
    if (auto c = t.get("ph_column")) options.ph_column = column(*c, where + "ph_column");
    if (auto c = t.get("emf_column")) options.emf_column = column(*c, where + "emf_column");
    if (auto v = t.get("e0")) options.e0 = number(*v, where + "e0");
    if (auto v = t.get("slope")) {
      options.slope = number(*v, where + "slope");
      if (*options.slope == 0) fail(*v, where + "slope: must not be 0");
    }
    // Electrode settings: either a pH column or an emf column. An emf column needs both e0 and
    // slope. e0 or slope without an emf column is accepted only for the superquad format.
    if (!options.ph_column.empty() && !options.emf_column.empty())
      fail(t, where + "give ph_column or emf_column, not both");
    if (!options.emf_column.empty() && (!options.e0 || !options.slope))
      fail(t, where + "emf_column needs e0 and slope (pH = (e0 - emf) / slope)");
    if (options.emf_column.empty() && (options.e0 || options.slope) && options.format != "superquad")
      fail(t, where + "e0 and slope go with emf_column");
    if (auto v = t.get("titration")) {
      auto i = v->as_integer();
      if (!i || i->get() < 1 || i->get() > 1000000)
        fail(*v, where + "titration: a whole number from 1");
      options.titration = static_cast<int>(i->get());
    }

    // This is only the job's own volume. The data file's volume is consulted after read_data,
    // further below.
    std::optional<double> volume;
    if (auto v = t.get("initial_volume_ml")) volume = number(*v, where + "initial_volume_ml");
    std::vector<std::optional<double>> mmol(n), titrant(n);
    auto initial_mmol = t.get("initial_mmol");
    auto initial_conc = t.get("initial_conc");
    if (initial_mmol && initial_conc)
      fail(*initial_conc, where + "initial_mmol or initial_conc, not both");
    // The job must itself give initial_volume_ml here, because the conversion below happens before
    // the data file is read.
    if (initial_conc && !volume)
      fail(*initial_conc, where + "initial_conc needs initial_volume_ml in the job");
    if (initial_mmol)
      for (auto [k, v] : amounts(job, *initial_mmol, where + "initial_mmol")) mmol[k] = v;
    if (initial_conc)
      for (auto [k, v] : amounts(job, *initial_conc, where + "initial_conc")) mmol[k] = v * *volume;
    if (auto c = t.get("titrant_conc"))
      for (auto [k, v] : amounts(job, *c, where + "titrant_conc")) titrant[k] = v;

    // Every total starts unrefined. Listing a name twice just sets the same entry again.
    ti.refine_mmol.assign(n, false);
    if (auto r = t.get("refine_mmol")) {
      auto a = r->as_array();
      if (!a) fail(*r, where + "refine_mmol: a list of component names, like [\"H\"]");
      for (auto&& item : *a) {
        const std::string name = text(item, where + "refine_mmol");
        ti.refine_mmol[component(job, name, item, where + "refine_mmol")] = true;
      }
    }
    if (auto r = t.get("ph_range")) {
      auto a = r->as_array();
      if (!a || a->size() != 2) fail(*r, where + "ph_range: two numbers, like [2.0, 10.1]");
      // get(0) and get(1) exist because the size was checked to be 2.
      ti.ph_min = number(*a->get(0), where + "ph_range");
      ti.ph_max = number(*a->get(1), where + "ph_range");
      // Equal bounds fail too, since the first must be strictly below the second.
      if (!(ti.ph_min < ti.ph_max))
        fail(*r, where + "ph_range: the first must be below the second");
    }

    // The points, and the amounts the data file states where the job does not.
    DataSet set = read_data(ti.path, options);
    // The points are moved out of the data set; set.amounts is still read below.
    ti.points = std::move(set.points);
    const DataAmounts& given = set.amounts;
    // A volume given in the job takes precedence over the data file's.
    if (!volume) volume = given.initial_volume_ml;
    if (!volume)
      fail(t, where + "key 'initial_volume_ml' is missing (the data file does not give it)");
    ti.initial_volume_ml = *volume;
    // The positivity check comes after the fallback, so it also covers a volume taken from the
    // data file.
    if (!(ti.initial_volume_ml > 0)) fail(t, where + "initial_volume_ml: must be positive");
    // The job's initial amounts and titrant concentrations are each completed from the data file
    // by the same rules.
    ti.initial_mmol = fill(job, mmol, given.mmol, given.proton, t, where + "initial_mmol");
    ti.titrant_conc =
        fill(job, titrant, given.titrant_conc, given.proton, t, where + "titrant_conc");
    return ti;
  }

  // The job's amounts, completed from the data file's by component name (the file's proton
  // stands for the job's proton, whatever its name); 0 where neither gives one.
  std::vector<double> fill(const Job& job, const std::vector<std::optional<double>>& set,
                           const std::vector<std::pair<std::string, double>>& given,
                           const std::string& given_proton, const toml::table& at,
                           const std::string& where) const {
    // out starts with the job's values and missing marks the rest. When nothing is missing it
    // returns at once, and the data file's names are not even checked.
    std::vector<double> out(set.size(), 0);
    std::vector<bool> missing(set.size(), false);
    bool any_missing = false;
    for (std::size_t k = 0; k < set.size(); ++k) {
      if (set[k])
        out[k] = *set[k];
      else
        missing[k] = any_missing = true;
    }
    if (!any_missing) return out;
    std::vector<std::string> unmatched;
    // Each name from the data file is matched to a component without regard to case; if two
    // components match, the later one wins. A name equal to the file's proton name maps to the
    // job's proton, whatever the job calls it.
    for (const auto& [name, value] : given) {
      std::size_t match = set.size();
      for (std::size_t k = 0; k < set.size(); ++k)
        if (same_name(job.components[k].name, name)) match = k;
      if (match == set.size() && !given_proton.empty() && name == given_proton) match = job.proton;
      if (match == set.size()) {
        unmatched.push_back(name);
        continue;
      }
      // A data-file value fills only a gap, never a value the job gave. If the job gives L and the
      // file gives L and H, only H comes from the file; a component neither gives stays 0.
      if (missing[match]) out[match] = value;
    }
    // Unmatched names are gathered and reported together in one message, for example 'Na', 'Cl'.
    if (!unmatched.empty()) {
      std::string list;
      for (const std::string& u : unmatched) list += (list.empty() ? "'" : ", '") + u + "'";
      fail(at, where + ": the data file gives amounts of " + list +
                   ", which no component of the job is named; name them in the job");
    }
    return out;
  }

  std::filesystem::path file_;
  std::string name_;
};

}  // namespace

// Repeats the reader's structural checks for a Job built by any means. Messages name only the job
// file, except for a bad point, which names the data file and the point's own line.
void check_job(const Job& job) {
  const std::string file = job.source.string();
  auto fail = [&](const std::string& what) { throw InputError(file + ": " + what); };
  const std::size_t n = job.components.size();
  if (n == 0) fail("no components");
  std::size_t protons = 0;
  for (const Component& c : job.components) protons += c.proton ? 1 : 0;
  // The index must also point at the flagged component, not just agree on the count.
  if (protons != 1 || job.proton >= n || !job.components[job.proton].proton)
    fail("exactly one component must be the proton");
  for (std::size_t i = 0; i < job.species.size(); ++i) {
    const std::string problem = species_problem(job, i);
    if (!problem.empty()) fail(problem);
  }
  if (job.titrations.empty()) fail("no titrations");
  for (std::size_t t = 0; t < job.titrations.size(); ++t) {
    const Titration& ti = job.titrations[t];
    const std::string where = "titration " + std::to_string(t + 1) + " (" + ti.data + "): ";
    if (ti.initial_mmol.size() != n || ti.titrant_conc.size() != n)
      fail(where + "an amount for every component is needed");
    // A NaN volume fails the first test and an infinite one the second.
    if (!(ti.initial_volume_ml > 0) || !std::isfinite(ti.initial_volume_ml))
      fail(where + "the initial volume must be positive");
    for (std::size_t k = 0; k < n; ++k)
      if (!std::isfinite(ti.initial_mmol[k]) || !std::isfinite(ti.titrant_conc[k]))
        fail(where + "the amounts must be finite numbers");
    if (ti.points.empty()) fail(where + "no points in the data");
    for (std::size_t j = 0; j < ti.points.size(); ++j) {
      const Point& p = ti.points[j];
      // The total volume must be positive, so an added volume of -30 mL with 25 mL initially
      // fails.
      if (!std::isfinite(p.volume_ml) || !std::isfinite(p.ph) ||
          !(ti.initial_volume_ml + p.volume_ml > 0)) {
        std::string place = ti.data;
        if (p.line > 0) place += ":" + std::to_string(p.line);
        throw InputError(place + ": point " + std::to_string(j + 1) +
                         ": the volume and the pH must be finite, the total volume positive");
      }
    }
  }
}

// The reader's checks come first and check_job's after, so a read job passes both.
Job parse_job(std::string_view text, const std::filesystem::path& file) {
  Job job = Reader(file).read(text);
  check_job(job);
  return job;
}

// The error_code form keeps a missing file from throwing here; the stream open below then reports
// "cannot be read".
Job read_job(const std::filesystem::path& file) {
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) throw InputError(file.string() + ": is a folder");
  // Binary mode hands the bytes to the parser unchanged.
  std::ifstream in(file, std::ios::binary);
  if (!in) throw InputError(file.string() + ": cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  // Only bad() is tested, because reading to the end sets eof and may set fail without any real
  // read error.
  if (in.bad()) throw InputError(file.string() + ": cannot be read");
  return parse_job(text.str(), file);
}

}  // namespace eq
