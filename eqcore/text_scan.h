// text_scan.h: the small text tools the data readers share: a file cut into numbered lines,
// numbers read locale-independently in free format, and fixed-column fields read the way the
// classic programs read them (blanks dropped, implied decimals, a bare-sign exponent).
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model.h"

namespace eq::scan {

struct Line {
  std::string_view text;  // without its line end
  long number;            // 1-based
};

// Every line of `text`. A line ends at LF; a CR just before the LF (or at the end of the file)
// is dropped. The last line needs no line end, and a final line end adds no empty line.
inline std::vector<Line> split_lines(std::string_view text) {
  std::vector<Line> lines;
  std::size_t at = 0;
  long n = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    const bool last = end == std::string_view::npos;
    if (last) end = text.size();
    std::string_view l = text.substr(at, end - at);
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    lines.push_back({l, ++n});
    at = last ? text.size() : end + 1;
  }
  return lines;
}

inline std::string_view trim(std::string_view s) {
  const char* blanks = " \t\r\f\v";
  std::size_t b = s.find_first_not_of(blanks);
  if (b == std::string_view::npos) return {};
  std::size_t e = s.find_last_not_of(blanks);
  return s.substr(b, e - b + 1);
}

inline bool is_blank(std::string_view s) { return trim(s).empty(); }

// A finite number written in decimal (optional sign, digits with one point, optional exponent),
// nothing else in the field but surrounding blanks. `decimal_comma` also takes 2,5 for 2.5;
// `fortran` also takes a D exponent (1.5D-3).
inline std::optional<double> number(std::string_view field, bool decimal_comma = false,
                                    bool fortran = false) {
  std::string_view s = trim(field);
  if (s.empty() || s.size() > 400) return std::nullopt;
  std::string t(s);
  if (t[0] == '+') t.erase(0, 1);
  if (t.empty() || t[0] == '+') return std::nullopt;
  bool digit = false;
  for (char& c : t) {
    if (c >= '0' && c <= '9')
      digit = true;
    else if (c == ',' && decimal_comma)
      c = '.';
    else if ((c == 'D' || c == 'd') && fortran)
      c = 'e';
    else if (c != '.' && c != '-' && c != '+' && c != 'e' && c != 'E')
      return std::nullopt;
  }
  if (!digit) return std::nullopt;
  double v = 0;
  const char* end = t.data() + t.size();
  auto [p, ec] = std::from_chars(t.data(), end, v, std::chars_format::general);
  if (ec != std::errc() || p != end || !std::isfinite(v)) return std::nullopt;
  return v;
}

// The `w` columns from column `col` (0-based) of a line; columns beyond its end are blank.
inline std::string column(std::string_view line, std::size_t col, std::size_t w) {
  std::string f(w, ' ');
  for (std::size_t c = 0; c < w && col + c < line.size(); ++c) f[c] = line[col + c];
  return f;
}

// A real in a fixed field as the classic programs read one (their Fw.d input): blanks anywhere
// are dropped, an all-blank field is 0, a number without a point has `d` implied decimals
// (digits "500" in an F8.5 field are 0.005), an exponent is E or D with an optional sign or a
// bare sign (1.5-3). Anything else, or a value beyond double range, is no number.
inline std::optional<double> fixed_real(std::string_view field, int d) {
  std::string s;
  for (char c : field)
    if (c != ' ') s += c;
  if (s.empty()) return 0.0;
  std::size_t p = 0;
  std::string out;
  if (s[p] == '+' || s[p] == '-') {
    if (s[p] == '-') out += '-';
    ++p;
  }
  int ndigits = 0, after_point = 0;
  bool point = false;
  for (; p < s.size(); ++p) {
    const char c = s[p];
    if (c >= '0' && c <= '9') {
      out += c;
      if (point) ++after_point;
      ++ndigits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (ndigits == 0) return std::nullopt;
  long expo = 0;
  if (p < s.size()) {
    const char c = s[p];
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd')
      ++p;
    else if (c != '+' && c != '-')
      return std::nullopt;
    bool neg = false;
    if (p < s.size() && (s[p] == '+' || s[p] == '-')) neg = s[p++] == '-';
    if (p >= s.size()) return std::nullopt;
    for (; p < s.size(); ++p) {
      if (s[p] < '0' || s[p] > '9') return std::nullopt;
      if (expo < 100000) expo = expo * 10 + (s[p] - '0');
    }
    if (neg) expo = -expo;
  }
  expo -= point ? after_point : d;
  out += 'e' + std::to_string(expo);
  // The text holds no decimal point, so strtod's locale cannot change its meaning.
  const double v = std::strtod(out.c_str(), nullptr);
  if (std::isinf(v)) return std::nullopt;
  return v;
}

// An integer in a fixed field as the classic programs read one (Iw): blanks dropped, all blank
// is 0, an optional sign and digits only, within 32 bits.
inline std::optional<std::int32_t> fixed_integer(std::string_view field) {
  std::string s;
  for (char c : field)
    if (c != ' ') s += c;
  if (s.empty()) return 0;
  std::size_t p = 0;
  bool neg = false;
  if (s[p] == '+' || s[p] == '-') neg = s[p++] == '-';
  if (p >= s.size()) return std::nullopt;
  long long m = 0;
  for (; p < s.size(); ++p) {
    if (s[p] < '0' || s[p] > '9') return std::nullopt;
    m = m * 10 + (s[p] - '0');
    if (m > 2147483648LL) return std::nullopt;
  }
  if (neg) m = -m;
  if (m > 2147483647LL) return std::nullopt;
  return static_cast<std::int32_t>(m);
}

// The whole file, or InputError "FILE: cannot read".
inline std::string read_file(const std::filesystem::path& file) {
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec))
    throw InputError(file.string() + ": is a folder, not a data file");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw InputError(file.string() + ": cannot open the file");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw InputError(file.string() + ": cannot read the file");
  return text;
}

inline std::string place(const std::string& name, long line) {
  return name + ":" + std::to_string(line) + ": ";
}

}  // namespace eq::scan
