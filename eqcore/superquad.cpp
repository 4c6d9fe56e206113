// superquad.cpp: SUPERQUAD input files: blank-separated fields, blocks closed by blank lines
// (the file holds no counts), read into the file's own structure and from there into a job.
#include "superquad.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <numbers>

#include "text_scan.h"

namespace eq {

namespace {

using scan::Line;

// Reads the file line by line in order: each take() consumes one line, and errors become an
// InputError that names the file and, through scan::place, the line's number.
class Cursor {
 public:
  Cursor(std::string_view text, std::string name)
      : lines_(scan::split_lines(text)), name_(std::move(name)) {}

  bool at_end() const { return pos_ >= lines_.size(); }
  // Looks at the next line without consuming it, so that callers can stop before a blank line that
  // closes a block.
  bool blank_next() const { return !at_end() && scan::is_blank(lines_[pos_].text); }

  // The returned reference points into lines_, which is never changed after construction, so it
  // stays valid for the Cursor's lifetime. `what` says what was expected when the text runs out.
  const Line& take(const char* what) {
    if (at_end())
      throw InputError(name_ + ": the file ends where " + std::string(what) + " should follow");
    return lines_[pos_++];
  }

  [[noreturn]] void fail(const Line& l, const std::string& problem) const {
    throw InputError(scan::place(name_, l.number) + problem);
  }

  // Splits on runs of spaces and tabs only, so "  1.5\t-2 " gives "1.5" and "-2". The views point
  // into the line's text and so last only as long as the Cursor.
  std::vector<std::string_view> fields(const Line& l) const {
    std::vector<std::string_view> out;
    std::string_view s = l.text;
    std::size_t at = 0;
    while ((at = s.find_first_not_of(" \t", at)) != std::string_view::npos) {
      std::size_t end = s.find_first_of(" \t", at);
      if (end == std::string_view::npos) end = s.size();
      out.push_back(s.substr(at, end - at));
      at = end;
    }
    return out;
  }

  // Fails with the field quoted in the message, so the user sees exactly which text was rejected.
  double real(const Line& l, std::string_view f, const char* what) const {
    const std::optional<double> v = scan::number(f, false, true);
    if (!v) fail(l, std::string(what) + ": '" + std::string(f) + "' is not a number");
    return *v;
  }

  // A leading '+' is dropped first because from_chars does not accept it. The whole field must be
  // used, so "3x", an empty field or a value beyond int's range all fail.
  int integer(const Line& l, std::string_view f, const char* what) const {
    std::string_view s = f;
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || p != s.data() + s.size())
      fail(l, std::string(what) + ": '" + std::string(f) + "' is not a whole number");
    return v;
  }

  const std::string& name() const { return name_; }

 private:
  std::vector<Line> lines_;
  std::size_t pos_ = 0;
  std::string name_;
};

// Refinement flags accept only 0 or 1; "2" or "-1" fails here instead of being read as true.
int flag01(const Cursor& c, const Line& l, std::string_view f, const char* what) {
  const int v = c.integer(l, f, what);
  if (v != 0 && v != 1)
    c.fail(l, std::string(what) + " is " + std::string(f) + "; 0 or 1 expected");
  return v;
}

// A name for a species from its formula in the components' names: "EDTA PROTON2", "PROTON-1".
std::string species_name(const std::vector<std::string>& names, const std::vector<int>& coef) {
  // Components with coefficient 0 are skipped and a coefficient of 1 is not written. For example,
  // names {EDTA, PROTON} with coefficients {1, 2} give "EDTA PROTON2", and {0, -1} gives
  // "PROTON-1". All zeros give "(no component)".
  std::string s;
  for (std::size_t k = 0; k < coef.size(); ++k) {
    if (coef[k] == 0) continue;
    if (!s.empty()) s += ' ';
    s += names[k];
    if (coef[k] != 1) s += std::to_string(coef[k]);
  }
  return s.empty() ? "(no component)" : s;
}

}  // namespace

// Returns the Nernst slope in mV per decade, 1000 ln10 RT/F. At 25 °C, T = 298.15 K, so RT/F =
// 0.025693 V, and times ln10 this gives 59.16 mV.
double nernst_slope_mv(double temperature_c) {
  constexpr double gas_constant = 8.314462618;  // J / (mol K)
  constexpr double faraday = 96485.33212;       // C / mol
  return 1000.0 * std::numbers::ln10 * gas_constant * (temperature_c + 273.15) / faraday;
}

// Reads the blocks in a fixed order: title, control line, one name per component, temperature,
// species lines up to a blank line, then titrations. Each titration has amount lines up to a blank
// line, one volume line, electrode lines up to a blank line, and data lines up to a blank line or
// the end of the file.
SuperquadFile parse_superquad(std::string_view text, const std::string& name) {
  Cursor in(text, name);
  SuperquadFile f;
  f.title = std::string(scan::trim(in.take("the title").text));

  const Line& control = in.take("the control line");
  for (std::string_view t : in.fields(control))
    f.control.push_back(in.integer(control, t, "control line"));
  // Only the third number is used, as the component count; the others are kept in f.control as
  // read.
  if (f.control.size() < 3) in.fail(control, "the control line needs at least 3 whole numbers");
  const int nc = f.control[2];
  if (nc < 1) in.fail(control, "the number of components (third number) must be at least 1");
  const auto n = static_cast<std::size_t>(nc);

  for (std::size_t k = 0; k < n; ++k) {
    const Line& l = in.take("a component name");
    std::string c(scan::trim(l.text));
    if (c.empty()) in.fail(l, "component " + std::to_string(k + 1) + " has no name");
    for (const std::string& other : f.components)
      if (other == c) in.fail(l, "component name '" + c + "' is given twice");
    f.components.push_back(std::move(c));
  }

  const Line& temp = in.take("the temperature");
  const auto tf = in.fields(temp);
  if (tf.size() != 1) in.fail(temp, "the temperature line must hold one number (degrees Celsius)");
  f.temperature_c = in.real(temp, tf[0], "temperature");
  // Written as a negated comparison so that a NaN temperature is rejected too.
  if (!(f.temperature_c > -273.15)) in.fail(temp, "the temperature is below absolute zero");

  for (;;) {
    const Line& l = in.take("a species line or the blank line after them");
    if (scan::is_blank(l.text)) break;
    const auto fl = in.fields(l);
    // Each species line has log beta, one integer coefficient per component and a flag, so 3
    // components need exactly 5 fields.
    if (fl.size() != n + 2)
      in.fail(l, "a species line holds log beta, " + std::to_string(n) +
                     " coefficients and a refinement flag (" + std::to_string(n + 2) +
                     " fields), not " + std::to_string(fl.size()));
    SuperquadFile::Species s;
    s.line = l.number;
    s.log_beta = in.real(l, fl[0], "log beta");
    for (std::size_t k = 0; k < n; ++k) s.coef.push_back(in.integer(l, fl[1 + k], "coefficient"));
    s.flag = flag01(in, l, fl[n + 1], "the refinement flag");
    f.species.push_back(std::move(s));
  }

  // A blank line where the next titration's first amount line would stand ends the reading; lines
  // after it are never taken.
  while (!in.at_end() && !in.blank_next()) {
    SuperquadFile::Titration t;
    // A component with no amount line keeps 0 mmol, 0 titrant concentration and flag 0.
    t.mmol.assign(n, 0.0);
    t.buret.assign(n, 0.0);
    t.key.assign(n, 0);
    t.amount_flag.assign(n, 0);
    t.extra.assign(n, 0);
    std::vector<bool> seen(n, false);
    const std::string which = "titration " + std::to_string(f.titrations.size() + 1);
    for (;;) {
      const Line& l = in.take(("an amount line of " + which).c_str());
      if (scan::is_blank(l.text)) break;
      const auto fl = in.fields(l);
      if (fl.size() < 5)
        in.fail(l, "an amount line holds key, component, mmol, titrant mol/L and flag");
      const int j = in.integer(l, fl[1], "component number");
      if (j < 1 || j > nc)
        in.fail(l, "component number " + std::string(fl[1]) + " is not 1 to " + std::to_string(nc));
      const auto k = static_cast<std::size_t>(j - 1);
      if (seen[k]) in.fail(l, "a second amount line for component " + std::to_string(j));
      seen[k] = true;
      t.key[k] = in.integer(l, fl[0], "key");
      t.mmol[k] = in.real(l, fl[2], "mmol");
      t.buret[k] = in.real(l, fl[3], "titrant concentration");
      t.amount_flag[k] = flag01(in, l, fl[4], "the amount's refinement flag");
      // The optional sixth field is read as an integer and kept in extra; nothing else here uses
      // it.
      if (fl.size() > 5) t.extra[k] = in.integer(l, fl[5], "sixth field");
    }
    const Line& vl = in.take(("the volume line of " + which).c_str());
    const auto vf = in.fields(vl);
    if (vf.size() != 2) in.fail(vl, "the volume line holds V0 and its error (mL)");
    t.v0 = in.real(vl, vf[0], "V0");
    t.sigma_v = in.real(vl, vf[1], "the volume error");
    if (!(t.v0 > 0)) in.fail(vl, "the initial volume V0 must be above 0 mL");
    // Only one electrode line is accepted per titration; a second is an error rather than being
    // silently overwritten.
    int electrodes = 0;
    for (;;) {
      const Line& l = in.take(("the electrode line of " + which).c_str());
      if (scan::is_blank(l.text)) break;
      if (++electrodes > 1)
        in.fail(l, "a second electrode line: one electrode per titration is read");
      const auto fl = in.fields(l);
      if (fl.size() < 4 || fl.size() > 5)
        in.fail(l, "an electrode line holds n, component, E0, its error and a flag");
      SuperquadFile::Electrode& e = t.electrode;
      e.n = in.integer(l, fl[0], "electrons");
      if (e.n < 1) in.fail(l, "the electrode's number of electrons must be at least 1");
      const int j = in.integer(l, fl[1], "electrode component");
      if (j < 1 || j > nc)
        in.fail(l,
                "electrode component " + std::string(fl[1]) + " is not 1 to " + std::to_string(nc));
      e.component = j - 1;
      e.e0 = in.real(l, fl[2], "E0");
      e.sigma_e = in.real(l, fl[3], "the emf error");
      if (fl.size() > 4) e.flag = in.integer(l, fl[4], "electrode flag");
    }
    if (electrodes == 0) throw InputError(in.name() + ": " + which + " has no electrode line");
    while (!in.at_end()) {
      const Line& l = in.take("a data line");
      if (scan::is_blank(l.text)) break;
      const auto fl = in.fields(l);
      if (fl.size() != 2) in.fail(l, "a data line holds a volume and an emf");
      Point p;
      p.volume_ml = in.real(l, fl[0], "volume");
      // At this stage ph holds the raw emf in mV; p_values converts it later with E0 and the
      // slope.
      p.ph = in.real(l, fl[1], "emf");
      p.line = l.number;
      t.points.push_back(p);
    }
    if (t.points.empty()) throw InputError(in.name() + ": " + which + " has no data lines");
    f.titrations.push_back(std::move(t));
  }
  if (f.titrations.empty()) throw InputError(name + ": the file holds no titration");
  return f;
}

namespace {

// The measured -log10 concentration of the electrode's component at each point.
std::vector<Point> p_values(const SuperquadFile::Titration& t, double e0, double slope) {
  // Converts each emf to -log10 of the concentration as (E0 - E) / slope. For example, E0 = 400
  // mV, E = 100 mV and slope = 59.16 give 5.07.
  std::vector<Point> out = t.points;
  for (Point& p : out) p.ph = (e0 - p.ph) / slope;
  return out;
}

// Compares case-insensitively, so "h+" and "Proton" both match.
bool proton_name(std::string_view n) {
  std::string u;
  for (char c : n) u += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u == "H" || u == "H+" || u == "PROTON" || u == "HYDROGEN";
}

}  // namespace

DataSet superquad_data(std::string_view text, const std::string& name, const DataOptions& options) {
  const SuperquadFile f = parse_superquad(text, name);
  // options.titration is 1-based; 0 or a number past the last titration is rejected with the count
  // the file holds.
  if (options.titration < 1 || static_cast<std::size_t>(options.titration) > f.titrations.size())
    throw InputError(name + ": no titration " + std::to_string(options.titration) +
                     " (the file holds " + std::to_string(f.titrations.size()) + ")");
  const SuperquadFile::Titration& t = f.titrations[static_cast<std::size_t>(options.titration - 1)];
  // A job's titration compares -log10 [H+] with the points: points from an electrode on
  // another component would be fitted as a pH, a wrong result with no sign of it. The file
  // does not mark its proton; the names the format's files give it are taken as the mark.
  const std::string& sensed = f.components[static_cast<std::size_t>(t.electrode.component)];
  if (!proton_name(sensed))
    throw InputError(name + ": titration " + std::to_string(options.titration) +
                     ": the electrode senses " + sensed +
                     ", not the proton (H, H+, PROTON or HYDROGEN); only the whole file as a "
                     "job (eqfit " +
                     std::filesystem::path(name).filename().string() + ") fits what it measures");
  // A slope or E0 given in options replaces the file's values. Otherwise the slope is the Nernst
  // slope divided by the electrode's number of electrons.
  const double slope = options.slope ? *options.slope : nernst_slope_mv(f.temperature_c) / t.electrode.n;
  // A zero or non-finite slope would make every converted point infinite or NaN in p_values.
  if (slope == 0 || !std::isfinite(slope)) throw InputError(name + ": the electrode slope is 0");
  DataSet d;
  d.points = p_values(t, options.e0 ? *options.e0 : t.electrode.e0, slope);
  d.amounts.initial_volume_ml = t.v0;
  for (std::size_t k = 0; k < f.components.size(); ++k) {
    d.amounts.mmol.emplace_back(f.components[k], t.mmol[k]);
    d.amounts.titrant_conc.emplace_back(f.components[k], t.buret[k]);
  }
  // The electrode's component is the proton, which proton_name confirmed above.
  d.amounts.proton = f.components[static_cast<std::size_t>(t.electrode.component)];
  return d;
}

// Turns the whole file into a job with every titration. parse_superquad has already ensured there
// is at least one, so front() is valid.
Job parse_superquad_job(std::string_view text, const std::filesystem::path& file) {
  const std::string name = file.string();
  const SuperquadFile f = parse_superquad(text, name);
  Job job;
  job.title = f.title;
  job.source = file;
  // The fit compares -log10 of one component's free concentration with what the electrode
  // says; a file whose titrations measure different components cannot be fitted that way.
  const int measured = f.titrations.front().electrode.component;
  for (std::size_t k = 1; k < f.titrations.size(); ++k)
    if (f.titrations[k].electrode.component != measured)
      throw InputError(name + ": titration " + std::to_string(k + 1) + "'s electrode senses " +
                       f.components[static_cast<std::size_t>(f.titrations[k].electrode.component)] +
                       ", titration 1's " + f.components[static_cast<std::size_t>(measured)] +
                       ": one measured component for all titrations is read");
  for (std::size_t k = 0; k < f.components.size(); ++k)
    job.components.push_back({f.components[k], static_cast<int>(k) == measured});
  job.proton = static_cast<std::size_t>(measured);
  for (const SuperquadFile::Species& s : f.species)
    job.species.push_back({species_name(f.components, s.coef), s.coef, s.log_beta, s.flag == 1});

  const double nernst = nernst_slope_mv(f.temperature_c);
  const std::string base = file.filename().string();
  for (std::size_t k = 0; k < f.titrations.size(); ++k) {
    const SuperquadFile::Titration& t = f.titrations[k];
    const double slope = nernst / t.electrode.n;
    Titration out;
    // Labels each titration as the file name plus its 1-based index, for example "data.sup#2".
    out.data = base + "#" + std::to_string(k + 1);
    out.path = file;
    out.initial_volume_ml = t.v0;
    out.initial_mmol = t.mmol;
    out.titrant_conc = t.buret;
    for (int fl : t.amount_flag) out.refine_mmol.push_back(fl == 1);
    // Uses the file's own E0 and the Nernst slope divided by n; this path has no options to
    // override them.
    out.points = p_values(t, t.electrode.e0, slope);
    job.titrations.push_back(std::move(out));
  }
  // The file's reading errors, for weighting by the slope of the curve if the user asks for it.
  const SuperquadFile::Titration& first = f.titrations.front();
  // Divides the emf error by the slope to give it in pH units; for example, 0.1 mV at 25 °C with n
  // = 1 gives 0.1 / 59.16 ≈ 0.0017. Only the first titration's errors are used.
  job.fit.sigma_ph = first.electrode.sigma_e / (nernst / first.electrode.n);
  job.fit.sigma_volume = first.sigma_v;
  return job;
}

Job read_superquad_job(const std::filesystem::path& file) {
  // Reads the whole file into memory and parses it, using the path for the job's source and in
  // error messages.
  return parse_superquad_job(scan::read_file(file), file);
}

}  // namespace eq
