// numbers.cpp: reading report columns and writing numbers for the terminal and the XY files.
#include "numbers.h"

#include "single_number.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace cc {

namespace {

constexpr std::size_t max_field = 64;  // characters of a field looked at (columns are 10 wide)

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_exponent_letter(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

// Appends the exponent that starts at text[i] (after its letter) to out, if it has digits.
// Blanks inside it are ignored like everywhere else in the field.
void take_exponent(const char* text, std::size_t length, std::size_t i, char* out, std::size_t& n) {
  std::size_t start = n;
  out[n++] = 'e';
  bool sign_allowed = true;
  bool any_digit = false;
  for (; i < length; ++i) {
    char c = text[i];
    if (c == ' ') continue;
    if (sign_allowed && (c == '+' || c == '-')) {
      out[n++] = c;
      sign_allowed = false;
      continue;
    }
    if (!is_digit(c)) break;
    out[n++] = c;
    sign_allowed = false;
    any_digit = true;
  }
  if (!any_digit) n = start;  // "1.5E" or "1.5E-": the exponent does not belong to the number
}

}  // namespace

ScanStatus scan_free(const char* text, std::size_t length, float& value) {
  if (length > max_field) length = max_field;
  char buf[2 * max_field + 4];
  std::size_t n = 0;
  bool sign_allowed = true;
  bool point_seen = false;
  int digits = 0;
  for (std::size_t i = 0; i < length; ++i) {
    char c = text[i];
    if (c == ' ') continue;
    if (sign_allowed && (c == '+' || c == '-')) {
      buf[n++] = c;
      sign_allowed = false;
    } else if (is_digit(c)) {
      buf[n++] = c;
      ++digits;
      sign_allowed = false;
    } else if (c == '.' && !point_seen) {
      buf[n++] = c;
      point_seen = true;
      sign_allowed = false;
    } else {
      if (digits > 0 && is_exponent_letter(c)) take_exponent(text, length, i + 1, buf, n);
      break;
    }
  }
  buf[n] = 0;
  if (digits == 0) {
    value = 0.0f;
    return ScanStatus::ok;
  }
  errno = 0;
  float v = std::strtof(buf, nullptr);
  if (errno == ERANGE && std::isinf(v)) return ScanStatus::out_of_range;
  // An underflow is no error: such a value reads as the nearest single, often 0.
  value = v == 0.0f ? 0.0f : v;  // a negative zero reads as +0
  return ScanStatus::ok;
}

ScanStatus scan_columns(const char* line, std::size_t length, int first, int last, float& value) {
  std::size_t from = static_cast<std::size_t>(first - 1);
  std::size_t to = static_cast<std::size_t>(last);
  if (to > length) to = length;
  if (from >= to) return scan_free(line, 0, value);
  return scan_free(line + from, to - from, value);
}

std::size_t number_text(float v, char* out) {
  return static_cast<std::size_t>(numtext::digits(v, out));
}

std::size_t numeric_item(float v, char* out) {
  out[0] = v < 0.0f ? '-' : ' ';
  std::size_t k = 1 + number_text(v, out + 1);
  out[k++] = ' ';
  out[k] = 0;
  return k;
}

std::size_t picture(float v, char* out) {
  char t[number_text_capacity];
  int n = std::snprintf(t, sizeof t, "%.4f", static_cast<double>(v));
  std::size_t len = static_cast<std::size_t>(n);
  if (len <= 8) {
    std::size_t pad = 8 - len;
    std::memset(out, ' ', pad);
    std::memcpy(out + pad, t, len + 1);
    return 8;
  }
  out[0] = '%';
  std::memcpy(out + 1, t, len + 1);
  return len + 1;
}

}  // namespace cc
