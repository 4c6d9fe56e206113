// data_readers.cpp: one titration's points from a data file: a table (CSV with any delimiter,
// or two-column xy), a titration of a SUPERQUAD file, or a classic FOR004.DAT of stabfit or
// acidfit, read column for column as those programs read it.
#include "data_readers.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "superquad.h"
#include "text_scan.h"

namespace eq {

namespace {

using scan::Line;

// ---- tables: CSV and xy ----

enum class Delimiter { comma, semicolon, tab, blanks };

// The delimiter a line shows: a semicolon or a tab wins over a comma (those files may use the
// decimal comma), and a line without any is split on blanks.
Delimiter delimiter_of(std::string_view line) {
  if (line.find(';') != std::string_view::npos) return Delimiter::semicolon;
  if (line.find('\t') != std::string_view::npos) return Delimiter::tab;
  if (line.find(',') != std::string_view::npos) return Delimiter::comma;
  return Delimiter::blanks;
}

// The fields of a line, trimmed; with a delimiter character a field may be quoted ("a,b").
std::vector<std::string> split_fields(std::string_view line, Delimiter d) {
  std::vector<std::string> out;
  if (d == Delimiter::blanks) {
    std::size_t at = 0;
    while (at < line.size()) {
      at = line.find_first_not_of(" \t", at);
      if (at == std::string_view::npos) break;
      std::size_t end = line.find_first_of(" \t", at);
      if (end == std::string_view::npos) end = line.size();
      out.emplace_back(line.substr(at, end - at));
      at = end;
    }
    return out;
  }
  const char sep = d == Delimiter::comma ? ',' : d == Delimiter::semicolon ? ';' : '\t';
  std::string field;
  bool quoted = false;
  for (std::size_t k = 0; k <= line.size(); ++k) {
    const char c = k < line.size() ? line[k] : sep;
    if (quoted) {
      if (c == '"' && k + 1 < line.size() && line[k + 1] == '"')
        field += '"', ++k;
      else if (c == '"')
        quoted = false;
      else
        field += c;
    } else if (c == '"' && scan::trim(field).empty()) {
      field.clear();
      quoted = true;
    } else if (c == sep) {
      out.emplace_back(scan::trim(field));
      field.clear();
    } else {
      field += c;
    }
  }
  return out;
}

bool all_digits(const std::string& s) {
  return !s.empty() && s.size() < 9 &&
         std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

struct Column {
  std::string key;    // as the job gives it: "3" or "pH_derived"
  std::string label;  // for messages: "column 3 (pH_derived)"
  std::size_t index = 0;
  bool resolved = false;
};

struct HeaderLine {
  std::vector<std::string> fields;
};

// Finds a column named `key` in the header lines seen so far (the last line that has it; an
// exact match before one that differs only in case).
void resolve(Column& c, const std::vector<HeaderLine>& headers) {
  if (c.resolved) return;
  if (all_digits(c.key)) {
    const long n = std::stol(c.key);
    if (n < 1) return;
    c.index = static_cast<std::size_t>(n - 1);
    c.label = "column " + c.key;
    c.resolved = true;
    return;
  }
  for (int pass = 0; pass < 2 && !c.resolved; ++pass)
    for (auto h = headers.rbegin(); h != headers.rend() && !c.resolved; ++h)
      for (std::size_t k = 0; k < h->fields.size(); ++k)
        if (pass == 0 ? h->fields[k] == c.key : same_name(h->fields[k], c.key)) {
          c.index = k;
          c.label = "column " + std::to_string(k + 1) + " (" + c.key + ")";
          c.resolved = true;
          break;
        }
}

DataSet read_table(std::string_view text, const std::string& name, const DataOptions& options) {
  if (!options.ph_column.empty() && !options.emf_column.empty())
    throw InputError(name + ": give a pH column or an emf column, not both");
  const bool emf = !options.emf_column.empty();
  if (emf && (!options.e0 || !options.slope))
    throw InputError(name + ": an emf column needs e0 and slope (pH = (e0 - emf) / slope)");
  if (emf && (*options.slope == 0 || !std::isfinite(*options.slope) || !std::isfinite(*options.e0)))
    throw InputError(name + ": the electrode slope must be a number other than 0");

  Column vol{options.volume_column.empty() ? "1" : options.volume_column, "", 0, false};
  Column val{emf ? options.emf_column : options.ph_column.empty() ? "2" : options.ph_column, "", 0, false};
  for (const Column* c : {&vol, &val})
    if (c->key.find_first_not_of("0123456789") == std::string::npos &&
        (!all_digits(c->key) || std::stol(c->key) < 1))
      throw InputError(name + ": column " + c->key + ": columns are numbered from 1");

  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a spreadsheet's BOM
  std::vector<HeaderLine> headers;
  resolve(vol, headers);
  resolve(val, headers);
  std::optional<Delimiter> data_delimiter;
  DataSet out;
  for (const Line& l : scan::split_lines(text)) {
    const std::string_view t = scan::trim(l.text);
    if (t.empty() || t[0] == '#') continue;
    const Delimiter d = data_delimiter ? *data_delimiter : delimiter_of(l.text);
    const bool decimal_comma = d != Delimiter::comma;
    const std::vector<std::string> fields = split_fields(l.text, d);
    if (!data_delimiter) {
      resolve(vol, headers);
      resolve(val, headers);
      // Before the first data row a line is a header unless its volume is a number; one whose
      // volume reads but whose pH does not is a data row with a fault, never passed over.
      const bool volume_reads = vol.resolved && vol.index < fields.size() &&
                                scan::number(fields[vol.index], decimal_comma).has_value();
      if (!volume_reads || !val.resolved) {
        headers.push_back({fields});
        continue;
      }
      data_delimiter = d;
    }
    Point p;
    p.line = l.number;
    double* to[2] = {&p.volume_ml, &p.ph};
    const Column* cols[2] = {&vol, &val};
    for (int k = 0; k < 2; ++k) {
      const Column& c = *cols[k];
      if (c.index >= fields.size())
        throw InputError(scan::place(name, l.number) + "no " + c.label + " in this line (" +
                         std::to_string(fields.size()) + " fields)");
      const std::optional<double> v = scan::number(fields[c.index], decimal_comma);
      if (!v)
        throw InputError(scan::place(name, l.number) + c.label + ": " +
                         (scan::trim(fields[c.index]).empty()
                              ? std::string("empty, not a number")
                              : "'" + fields[c.index] + "' is not a number"));
      *to[k] = *v;
    }
    if (emf) {
      p.ph = (*options.e0 - p.ph) / *options.slope;
      if (!std::isfinite(p.ph))
        throw InputError(scan::place(name, l.number) + "the pH from this emf is not finite");
    }
    out.points.push_back(p);
  }
  if (!data_delimiter) {
    for (const Column* c : {&vol, &val})
      if (!c->resolved) throw InputError(name + ": no column named '" + c->key + "' in the header");
    throw InputError(name + ": no data: not one line with a volume and a " +
                     std::string(emf ? "emf" : "pH"));
  }
  return out;
}

// ---- classic FOR004.DAT files, field for field as the classic programs read them ----

struct ClassicFields {
  const std::string& name;
  const Line& line;

  double real(std::size_t col, int d, const char* what) const {
    const std::optional<double> v = scan::fixed_real(scan::column(line.text, col, 8), d);
    if (!v)
      throw InputError(scan::place(name, line.number) + what + " (columns " +
                       std::to_string(col + 1) + "-" + std::to_string(col + 8) +
                       ") is not a number: '" + scan::column(line.text, col, 8) + "'");
    return *v;
  }
  int integer(std::size_t col, std::size_t w, const char* what) const {
    const std::optional<std::int32_t> v = scan::fixed_integer(scan::column(line.text, col, w));
    if (!v)
      throw InputError(scan::place(name, line.number) + what + " (columns " +
                       std::to_string(col + 1) + "-" + std::to_string(col + w) +
                       ") is not a whole number");
    return *v;
  }
};

// A point line of either program: the volume in columns 1-8 and the pH in 9-16, each with 4
// implied decimals. The classic programs read a blank line as a point at volume 0 and pH 0, and
// a blank pH field as pH 0; here both are refused, as no pH was measured there.
Point classic_point(const std::string& name, const Line& l) {
  if (scan::is_blank(l.text))
    throw InputError(scan::place(name, l.number) +
                     "a blank line among the points (the classic programs read it as pH 0)");
  const ClassicFields f{name, l};
  Point p;
  p.line = l.number;
  p.volume_ml = f.real(0, 4, "the volume");
  if (scan::is_blank(scan::column(l.text, 8, 8)))
    throw InputError(scan::place(name, l.number) + "no pH in columns 9-16");
  p.ph = f.real(8, 4, "the pH");
  return p;
}

DataSet read_acidfit(std::string_view text, const std::string& name) {
  const std::vector<Line> lines = scan::split_lines(text);
  DataSet d;
  // Line 1 is the title; every later line is a point.
  for (std::size_t k = 1; k < lines.size(); ++k) d.points.push_back(classic_point(name, lines[k]));
  if (d.points.empty()) throw InputError(name + ": no data: no point lines after the title");
  return d;
}

DataSet read_stabfit(std::string_view text, const std::string& name) {
  constexpr int max_components = 7;  // the classic layouts hold no more
  const std::vector<Line> lines = scan::split_lines(text);
  std::size_t at = 0;
  auto take = [&](const char* section) -> const Line& {
    if (at >= lines.size())
      throw InputError(name + ": the file ends inside the " + section +
                       " lines, before the points");
    return lines[at++];
  };
  take("title");

  std::vector<std::string> names;
  std::vector<double> mmol;
  for (;;) {
    const Line& l = take("component");
    const ClassicFields f{name, l};
    const double m = f.real(8, 5, "the millimoles");
    f.real(16, 5, "the guess");
    if (!(m > 0)) break;
    if (names.size() == max_components)
      throw InputError(scan::place(name, l.number) + "more than 7 components");
    names.emplace_back(scan::trim(scan::column(l.text, 0, 8)));
    mmol.push_back(m);
  }
  if (names.empty())
    throw InputError(name + ": no component: the first component line has no positive millimoles");
  const std::size_t n = names.size();

  const Line& pl = take("parameter");
  const ClassicFields pf{name, pl};
  const double initial_volume = pf.real(0, 4, "the initial volume");
  const double normality = pf.real(8, 4, "the normality of the base");
  const double excess_acid = pf.real(16, 4, "the excess acid");
  const double ph_correction = pf.real(24, 4, "the pH correction");
  if (!(initial_volume > 0))
    throw InputError(scan::place(name, pl.number) + "the initial volume must be above 0 mL");

  for (;;) {
    const Line& l = take("species");
    const ClassicFields f{name, l};
    f.real(0, 5, "the log beta");
    int first_tag = 0;
    for (std::size_t c = 0; c < n; ++c) {
      const int tag = f.integer(8 + 5 * c, 2, "a tag");
      if (c == 0) first_tag = tag;
      f.integer(10 + 5 * c, 3, "a coefficient");
    }
    if (first_tag == 0) break;
  }

  DataSet d;
  for (; at < lines.size(); ++at) {
    const Line& l = lines[at];
    Point p = classic_point(name, l);
    const ClassicFields f{name, l};
    for (std::size_t c = 0; c < n; ++c) f.real(16 + 8 * c, 4, "a guess");
    // The program adds its pH correction to the calculated pH; the pH that the modern fit
    // compares with -log10 [H+] is therefore the measured one less the correction.
    p.ph -= ph_correction;
    d.points.push_back(p);
  }
  if (d.points.empty()) throw InputError(name + ": no data: no point lines after the species");

  // The classic proton total at a point is (mmol H + excess acid - V * normality) / (V0 + V):
  // in the modern convention the excess acid belongs to the vessel's proton total, and the base
  // is a titrant of negative proton concentration. The other components are not titrated.
  DataAmounts& a = d.amounts;
  a.initial_volume_ml = initial_volume;
  for (std::size_t k = 0; k < n; ++k) {
    const bool proton = k + 1 == n;
    a.mmol.emplace_back(names[k], proton ? mmol[k] + excess_acid : mmol[k]);
    a.titrant_conc.emplace_back(names[k], proton ? -normality : 0.0);
  }
  a.proton = names.back();
  return d;
}

}  // namespace

DataSet parse_data(std::string_view text, const std::string& name, const DataOptions& options) {
  if (options.format == "csv" || options.format == "xy") return read_table(text, name, options);
  if (options.format == "superquad") return superquad_data(text, name, options);
  if (options.format == "stabfit") return read_stabfit(text, name);
  if (options.format == "acidfit") return read_acidfit(text, name);
  throw InputError(name + ": unknown data format '" + options.format +
                   "' (csv, xy, superquad, stabfit or acidfit)");
}

DataSet read_data(const std::filesystem::path& file, const DataOptions& options) {
  return parse_data(scan::read_file(file), file.string(), options);
}

}  // namespace eq
