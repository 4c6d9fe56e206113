// classic_files.cpp: readers of stabfit's report, fracdist's model, plot and percent files, as
// those programs write them (fixed columns, CR LF or LF line ends).
#include "classic_files.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace eqplot {

namespace {

// A file held as its lines, so each reader can look ahead or back by index and report any problem
// as file:line.
struct Lines {
  std::string file;  // as named to the user
  std::vector<std::string> text;
};

// Reads in binary so no CR is translated, then splits at LF and drops one trailing CR, so CR LF
// and LF files give the same lines: "a\r\nb\n" gives "a" and "b". A final line without LF is kept,
// a final LF adds no empty line, and an empty file gives no lines.
Lines read_lines(const std::filesystem::path& path) {
  Lines l;
  l.file = path.string();
  std::ifstream in(path, std::ios::binary);
  if (!in) throw FileError(l.file + ": cannot be opened: " + std::strerror(errno));
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // bad() marks a read failure; reaching the end of the file is expected and is not an error here.
  if (in.bad()) throw FileError(l.file + ": cannot be read");
  std::size_t start = 0;
  while (start < all.size()) {
    std::size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    std::string line = all.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    l.text.push_back(std::move(line));
    start = end + 1;
  }
  return l;
}

// index counts from 0 and is shown from 1; it may be one past the last line when the file ends too
// early.
[[noreturn]] void fail(const Lines& l, std::size_t index, const std::string& problem) {
  throw FileError(l.file + ":" + std::to_string(index + 1) + ": " + problem);
}

// first_col counts from 1, as the formats' columns do. A field starting past the line's end reads
// as empty, and substr shortens a field that the line cuts off.
std::string field(const std::string& line, std::size_t first_col, std::size_t width) {
  if (first_col - 1 >= line.size()) return "";
  return line.substr(first_col - 1, width);
}

std::string trim(const std::string& s) {
  const std::size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  const std::size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

bool blank(const std::string& s) { return trim(s).empty(); }

bool asterisks(const std::string& t) {
  return !t.empty() && t.find_first_not_of('*') == std::string::npos;
}

// A number as the classic programs print it (F, E, I). Asterisks, the mark of a value too wide
// for its field, read as NaN; anything else that is not a whole number is refused.
bool number(const std::string& f, double& v) {
  const std::string t = trim(f);
  if (asterisks(t)) {
    v = std::nan("");
    return true;
  }
  if (t.empty()) return false;
  char* end = nullptr;
  v = std::strtod(t.c_str(), &end);
  // The whole trimmed text must be used and the value finite, so "1.5x" is refused, and so is any
  // "nan" or "inf" text strtod accepts.
  return end == t.c_str() + t.size() && std::isfinite(v);
}

// A fixed-column integer of an input file: blanks are zeros, blanks inside are dropped.
bool integer_field(const std::string& f, int& v) {
  // Every space goes, so " 1 2" reads as 12; the limit of ±99999 keeps the value within an int.
  std::string t;
  for (char c : f)
    if (c != ' ') t += c;
  if (t.empty()) {
    v = 0;
    return true;
  }
  char* end = nullptr;
  const long r = std::strtol(t.c_str(), &end, 10);
  if (end != t.c_str() + t.size() || r < -99999 || r > 99999) return false;
  v = static_cast<int>(r);
  return true;
}

// A fixed-column real of an input file, read only for being zero or not (implied decimals and
// exponents do not change that): blanks are zero.
bool real_is_zero(const std::string& f, bool& zero) {
  std::string t;
  for (char c : f)
    if (c != ' ') t += c;
  if (t.empty()) return zero = true, true;
  std::size_t i = 0;
  if (t[i] == '+' || t[i] == '-') ++i;
  bool digits = false;
  zero = true;
  // Scans the sign and the mantissa: any digit 1-9 makes it nonzero, so "0.00E+05" is zero and
  // "-.5" is not, while "." alone has no digits and is refused.
  for (; i < t.size() && ((t[i] >= '0' && t[i] <= '9') || t[i] == '.'); ++i) {
    if (t[i] != '.') digits = true;
    if (t[i] >= '1' && t[i] <= '9') zero = false;
  }
  if (!digits) return false;
  if (i == t.size()) return true;
  // The exponent: E or D with an optional sign, or a bare sign, then digits.
  if (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd') ++i;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  // A sign or E with nothing after it, as in "1.0E", is refused; "1.0-3" passes as a bare-sign
  // exponent.
  if (i == t.size()) return false;
  for (; i < t.size(); ++i)
    if (t[i] < '0' || t[i] > '9') return false;
  return true;
}

bool real_field(const std::string& f, double& v) {
  std::string t;
  for (char c : f)
    if (c != ' ') t += c;
  // A blank field is 0. Otherwise, with its spaces removed, the text must read wholly as a finite
  // number.
  if (t.empty()) return v = 0, true;
  char* end = nullptr;
  v = std::strtod(t.c_str(), &end);
  return end == t.c_str() + t.size() && std::isfinite(v);
}

// The point number is in columns 2-4, then five fields of 10 columns from column 8 (k = 4 gives
// columns 48-57). The point may not be asterisks, but the other fields may be NaN.
ResultsRow results_row(const Lines& l, std::size_t i) {
  const std::string& s = l.text[i];
  ResultsRow r;
  r.line = static_cast<long>(i + 1);
  double point = 0;
  if (!number(field(s, 2, 3), point) || std::isnan(point))
    fail(l, i, "no point number in columns 2-4");
  r.point = static_cast<int>(point);
  static const char* names[] = {"volume (columns 8-17)", "a-value (columns 18-27)",
                                "pH (columns 28-37)", "calculated pH (columns 38-47)",
                                "DIFF (columns 48-57)"};
  double* out[] = {&r.volume_ml, &r.a_value, &r.ph, &r.ph_calc, &r.diff};
  for (std::size_t k = 0; k < 5; ++k)
    if (!number(field(s, 8 + 10 * k, 10), *out[k]))
      fail(l, i, std::string("not a number: ") + names[k]);
  return r;
}

}  // namespace

// One pass: the title and component1 of the latest DATA report carry over to every table after it,
// until the next program line clears them.
std::vector<ResultsTable> read_stabfit_report(const std::filesystem::path& file) {
  const Lines l = read_lines(file);
  std::vector<ResultsTable> tables;
  std::string title, component1;
  for (std::size_t i = 0; i < l.text.size(); ++i) {
    const std::string& s = l.text[i];
    // A DATA report: its title two records after the program line, then the components.
    if (s.find("Program STABFIT") != std::string::npos && i + 2 < l.text.size()) {
      title = trim(l.text[i + 2]);
      component1.clear();
      continue;
    }
    if (trim(s) == "COMPONENTS:" && i + 1 < l.text.size()) {
      component1 = trim(field(l.text[i + 1], 11, 9));
      continue;
    }
    // Any line holding PHCALC is taken as a table's column heads.
    if (s.find("PHCALC") == std::string::npos) continue;
    ResultsTable t;
    t.line = static_cast<long>(i + 1);
    t.title = title;
    t.component1 = component1;
    std::size_t j = i + 1;
    // The rows run up to the first blank line or the file's end, and each must parse or the whole
    // read fails.
    for (; j < l.text.size() && !blank(l.text[j]); ++j) t.rows.push_back(results_row(l, j));
    // Looks for SIGMA PH FIT from the line after the rows up to line i + rows + 3: heads at 10
    // with 5 rows (11-15) search 16-18. The first match ends the search even if its number is
    // unreadable, and then sigma stays -1.
    for (; j < l.text.size() && j <= i + t.rows.size() + 3; ++j) {
      const std::size_t at = l.text[j].find("SIGMA PH FIT=");
      if (at == std::string::npos) continue;
      double v = 0;
      if (number(l.text[j].substr(at + 13), v) && !std::isnan(v)) t.sigma_ph_fit = v;
      break;
    }
    tables.push_back(std::move(t));
    // Goes on after the last line looked at, so rows are not taken again as heads.
    i = j > i ? j - 1 : i;
  }
  if (tables.empty()) throw FileError(l.file + ": no RESULTS table (no line with PHCALC)");
  return tables;
}

Model read_fracdist_model(const std::filesystem::path& file) {
  const Lines l = read_lines(file);
  Model m;
  std::size_t i = 0;
  // need and species_line share the cursor i with the loops below; need fails with i's line, one
  // past the end.
  auto need = [&](const char* what) {
    if (i >= l.text.size()) fail(l, i, std::string("the file ends before ") + what);
  };
  need("the title");
  m.title = trim(l.text[i++]);
  // Components run up to a line whose millimoles (columns 9-16) read as zero, blank included; each
  // name is taken from columns 1-8.
  for (;;) {
    need("the end of the components (a line with 0 millimoles)");
    bool zero = false;
    if (!real_is_zero(field(l.text[i], 9, 8), zero))
      fail(l, i, "unreadable millimoles (columns 9-16)");
    if (zero) break;
    m.components.push_back(trim(field(l.text[i], 1, 8)));
    ++i;
  }
  ++i;
  // The zero line is skipped. Since the proton is last, at least one other component must come
  // before it.
  if (m.components.size() < 2) fail(l, i - 1, "no component besides the hydrogen ion");
  need("the volume line");
  // The volume line is skipped without being read.
  ++i;
  const std::size_t nc = m.components.size();
  // Log beta in columns 1-8; the coefficient of component k is in columns 11+5k to 13+5k, so 11-13
  // and then 16-18.
  auto species_line = [&](bool solid) {
    ModelSpecies s;
    s.solid = solid;
    if (!real_field(field(l.text[i], 1, 8), s.log_beta))
      fail(l, i, "unreadable log beta (columns 1-8)");
    for (std::size_t k = 0; k < nc; ++k) {
      int c = 0;
      if (!integer_field(field(l.text[i], 11 + 5 * k, 3), c))
        fail(l, i, "unreadable coefficient of component " + std::to_string(k + 1));
      s.stoich.push_back(c);
    }
    m.species.push_back(std::move(s));
  };
  // Species lines run up to one whose tag (columns 9-10) is blank or 0; that end line is no
  // species.
  for (;;) {
    need("the end of the species (a line with columns 9-10 blank)");
    int tag = 0;
    if (!integer_field(field(l.text[i], 9, 2), tag)) fail(l, i, "unreadable tag (columns 9-10)");
    if (tag == 0) break;
    species_line(false);
    ++i;
  }
  m.dissolved = m.species.size();
  // Skips the end line; from there every non-blank line is read as a solid.
  for (++i; i < l.text.size(); ++i)
    if (!blank(l.text[i])) species_line(true);
  return m;
}

namespace {

// A plot file: title, grid, counts, the blocks of tenths of a per cent, the end mark, the
// species table, the components and the number of solids.
Distribution read_plot_file(const Lines& l) {
  // The caller has checked that the file has at least the three header lines indexed here.
  Distribution d;
  d.title = trim(l.text[0]);
  double grid[3];
  for (std::size_t k = 0; k < 3; ++k)
    if (!number(field(l.text[1], 1 + 10 * k, 10), grid[k]) || std::isnan(grid[k]))
      fail(l, 1, "not the pH grid (three numbers of 10 columns)");
  double counts[3];
  for (std::size_t k = 0; k < 3; ++k)
    if (!number(field(l.text[2], 1 + 4 * k, 4), counts[k]) || std::isnan(counts[k]) ||
        counts[k] < 0 || counts[k] > 100000)
      fail(l, 2, "not the counts (three numbers of 4 columns)");
  // The counts are checked to lie between 0 and 100000 above, so these casts keep their values.
  const auto listed = static_cast<std::size_t>(counts[0]);
  const auto total = static_cast<std::size_t>(counts[1]);
  const auto nc = static_cast<std::size_t>(counts[2]);
  if (nc < 2) fail(l, 2, "fewer than two components");
  d.percent.assign(listed, {});
  std::size_t i = 3, in_block = 0;
  // Values go to the curves in turn: with listed = 3, values 1-3 are point 0's curves 0-2 and
  // values 4-6 are point 1's.
  for (;; ++i) {
    if (i >= l.text.size()) fail(l, i, "the file ends before the end mark -1");
    const std::string t = trim(l.text[i]);
    if (t == "-1") break;
    double v = 0;
    // Checked before the modulo below, which would divide by zero.
    if (listed == 0) fail(l, i, "a value where the end mark -1 belongs (no species listed)");
    if (!number(l.text[i], v)) fail(l, i, "not a number: " + t);
    d.percent[in_block].push_back(v / 10);  // tenths of a per cent
    in_block = (in_block + 1) % listed;
  }
  // The -1 must come at a block boundary, so every curve has the same number of points.
  if (in_block != 0) fail(l, i, "the end mark -1 in the middle of a point's block");
  const std::size_t points = listed ? d.percent[0].size() : 0;
  for (std::size_t p = 0; p < points; ++p)
    d.ph.push_back(grid[0] + static_cast<double>(p) * grid[2]);
  ++i;
  // For each species, log beta is in columns 4-14 and the coefficient of component k in columns
  // 15+4k to 18+4k.
  for (std::size_t j = 0; j < total; ++j, ++i) {
    if (i >= l.text.size()) fail(l, i, "the file ends inside the species table");
    ModelSpecies s;
    if (!number(field(l.text[i], 4, 11), s.log_beta) || std::isnan(s.log_beta))
      fail(l, i, "no log beta in columns 4-14");
    for (std::size_t k = 0; k < nc; ++k) {
      double c = 0;
      if (!number(field(l.text[i], 15 + 4 * k, 4), c) || std::isnan(c))
        fail(l, i, "no coefficient of component " + std::to_string(k + 1));
      s.stoich.push_back(static_cast<int>(c));
    }
    d.model.species.push_back(std::move(s));
  }
  for (std::size_t k = 0; k < nc; ++k, ++i) {
    if (i >= l.text.size()) fail(l, i, "the file ends inside the components");
    const std::size_t comma = l.text[i].find(',');
    if (comma == std::string::npos) fail(l, i, "no comma before the component's name");
    // The component's name is whatever follows the line's first comma.
    d.model.components.push_back(trim(l.text[i].substr(comma + 1)));
  }
  double solids = 0;
  if (i >= l.text.size() || !number(l.text[i], solids) || std::isnan(solids) || solids < 0 ||
      solids > static_cast<double>(total))
    fail(l, i, "no number of solids");
  // The last `solids` species of the table are the solids, so the count may lie anywhere from 0 to
  // total.
  d.model.dissolved = total - static_cast<std::size_t>(solids);
  for (std::size_t j = d.model.dissolved; j < total; ++j) d.model.species[j].solid = true;
  d.model.title = d.title;
  d.all_listed = listed == total;
  return d;
}

// A percent file: per pH a line with the pH (F6.2 after a blank) and up to 98 values (F6.0),
// continued on lines of values alone.
Distribution read_percent_file(const Lines& l) {
  Distribution d;
  std::size_t per_point = 0;
  std::vector<double> values;
  std::size_t group_line = 0;
  // Called when each pH line starts and at the end: the first pH sets how many values a point has,
  // and each later pH must have the same number.
  auto close_group = [&](std::size_t at) {
    if (d.ph.empty()) return;
    if (d.ph.size() == 1) {
      per_point = values.size();
      d.percent.assign(per_point, {});
    } else if (values.size() != per_point) {
      fail(l, group_line,
           "the pH " + trim(field(l.text[group_line], 2, 6)) + " has " +
               std::to_string(values.size()) + " values, the first pH " +
               std::to_string(per_point));
    }
    for (std::size_t k = 0; k < per_point; ++k) d.percent[k].push_back(values[k] / 10);
    values.clear();
    (void)at;
  };
  for (std::size_t i = 0; i < l.text.size(); ++i) {
    const std::string& s = l.text[i];
    // A blank line is allowed only as the file's last line.
    if (blank(s)) {
      if (i + 1 == l.text.size()) break;
      fail(l, i, "an empty line");
    }
    std::size_t from = 1;
    // A pH line has a '.' in column 5; its values start in column 8, while a continuation line's
    // start in column 1.
    if (s.size() >= 7 && s[4] == '.') {
      close_group(i);
      double ph = 0;
      if (!number(field(s, 2, 6), ph) || std::isnan(ph)) fail(l, i, "no pH in columns 2-7");
      d.ph.push_back(ph);
      group_line = i;
      from = 8;
    } else if (d.ph.empty()) {
      fail(l, i, "not a percent file of fracdist (no pH in columns 2-7)");
    }
    // Six-column fields up to the line's end; blank fields are skipped, so short lines do not
    // shift the values.
    for (std::size_t c = from; c <= s.size(); c += 6) {
      const std::string f = field(s, c, 6);
      if (blank(f)) continue;
      double v = 0;
      if (!number(f, v))
        fail(l, i, "not a number in columns " + std::to_string(c) + "-" + std::to_string(c + 5));
      values.push_back(v);
    }
  }
  close_group(l.text.size());
  if (d.ph.empty()) fail(l, 0, "no pH line");
  return d;
}

}  // namespace

Distribution read_fracdist_output(const std::filesystem::path& file) {
  const Lines l = read_lines(file);
  if (l.text.empty()) throw FileError(l.file + ": the file is empty");
  // A percent file starts with a pH line; a plot file with its title, grid and counts.
  const std::string& first = l.text[0];
  // Taken as a percent file only with a blank column 1, a '.' in column 5 and a number in columns
  // 2-7. Anything else needs the plot file's three header lines.
  if (first.size() >= 7 && first[4] == '.' && first[0] == ' ') {
    double ph = 0;
    if (number(field(first, 2, 6), ph)) return read_percent_file(l);
  }
  if (l.text.size() < 3)
    throw FileError(l.file + ": neither a plot file nor a percent file of fracdist");
  return read_plot_file(l);
}

// Every component but the last is written in order with its count, skipped at 0 and without a
// count at 1. The last, the proton, follows as its own name when positive, OH at -1 and (OH)n
// below that: CU and H with 2, -2 give "CU2(OH)2". All zeros give "-", and empty lists give "".
std::string formula(const std::vector<std::string>& components, const std::vector<int>& stoich) {
  std::string f;
  const std::size_t n = std::min(components.size(), stoich.size());
  if (n == 0) return f;
  const std::size_t proton = n - 1;
  for (std::size_t k = 0; k < proton; ++k) {
    if (stoich[k] == 0) continue;
    f += components[k];
    if (stoich[k] != 1) f += std::to_string(stoich[k]);
  }
  const int h = stoich[proton];
  if (h > 0) {
    f += components[proton];
    if (h != 1) f += std::to_string(h);
  } else if (h == -1) {
    f += "OH";
  } else if (h < 0) {
    f += "(OH)" + std::to_string(-h);
  }
  return f.empty() ? "-" : f;
}

}  // namespace eqplot
