// number_text.cpp: number text, table pictures and the number syntax of fracdraw.
#include "number_text.h"

#include "single_number.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace fd {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Length of the longest prefix of s[0..len) that is a decimal number with an optional
// exponent; 0 when there is none. An exponent letter without digits is not taken.
int number_prefix(const char* s, int len) {
  int i = 0;
  if (i < len && (s[i] == '+' || s[i] == '-')) ++i;
  int digits = 0;
  while (i < len && is_digit(s[i])) ++i, ++digits;
  if (i < len && s[i] == '.') {
    ++i;
    while (i < len && is_digit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (i < len && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    int j = i + 1;
    if (j < len && (s[j] == '+' || s[j] == '-')) ++j;
    int exp_digits = 0;
    while (j < len && is_digit(s[j])) ++j, ++exp_digits;
    if (exp_digits > 0) i = j;
  }
  return i;
}

// Copies a number prefix into buf for the C library, with D exponents written as E.
void c_number(const char* s, int len, char* buf) {
  for (int i = 0; i < len; ++i) buf[i] = (s[i] == 'D' || s[i] == 'd') ? 'E' : s[i];
  buf[len] = 0;
}

constexpr int max_number_chars = 63;

}  // namespace

int number_text(float v, char* out) {
  out[0] = std::signbit(v) && v != 0.0f ? '-' : ' ';
  return 1 + numtext::digits(v, out + 1);
}

int number_text_tail(float v, int n, char* out) {
  char t[number_text_cap];
  int len = number_text(v, t);
  int from = len > n ? len - n : 0;
  std::memcpy(out, t + from, static_cast<std::size_t>(len - from));
  out[len - from] = 0;
  return len - from;
}

int picture(float v, int width, int decimals, char* out) {
  if (!std::isfinite(v)) {
    int n = number_text(v, out + 1);
    out[0] = '%';
    return n + 1;
  }
  // The exact decimal expansion of the value (a single has at most 149 fraction digits),
  // rounded by hand so that halfway values go away from zero.
  char exact[256];
  std::snprintf(exact, sizeof exact, "%.160f", std::fabs(static_cast<double>(v)));
  const char* point = std::strchr(exact, '.');
  int int_len = static_cast<int>(point - exact);
  char digits[64];  // integer digits, then the kept decimals
  int nd = 0;
  for (int i = 0; i < int_len; ++i) digits[nd++] = exact[i];
  for (int i = 0; i < decimals; ++i) digits[nd++] = point[1 + i];
  if (point[1 + decimals] >= '5') {
    int i = nd - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      std::memmove(digits + 1, digits, static_cast<std::size_t>(nd));
      digits[0] = '1';
      ++nd, ++int_len;
    }
  }
  char text[picture_cap];
  int n = 0;
  // The minus of a negative value stays even when it rounds to zero; -0.0 has none.
  if (v < 0.0f) text[n++] = '-';
  for (int i = 0; i < int_len; ++i) text[n++] = digits[i];
  if (decimals > 0) {
    text[n++] = '.';
    for (int i = 0; i < decimals; ++i) text[n++] = digits[int_len + i];
  }
  int k = 0;
  if (n > width) {
    out[k++] = '%';
  } else {
    while (k < width - n) out[k++] = ' ';
  }
  std::memcpy(out + k, text, static_cast<std::size_t>(n));
  k += n;
  out[k] = 0;
  return k;
}

bool parse_number(const char* s, int len, float& v) {
  if (len <= 0 || len > max_number_chars || number_prefix(s, len) != len) return false;
  char buf[max_number_chars + 1];
  c_number(s, len, buf);
  errno = 0;
  float r = std::strtof(buf, nullptr);
  if (std::isinf(r)) return false;  // beyond the single range
  v = r;
  return true;
}

bool parse_answer(const char* s, int len, float& v) {
  int a = 0, b = len;
  while (a < b && s[a] == ' ') ++a;
  while (b > a && s[b - 1] == ' ') --b;
  if (a == b) {
    v = 0.0f;
    return true;
  }
  return parse_number(s + a, b - a, v);
}

double leading_value(const char* s, int len) {
  char packed[max_number_chars + 1];
  int n = 0;
  for (int i = 0; i < len && n < max_number_chars; ++i)
    if (s[i] != ' ') packed[n++] = s[i];
  int m = number_prefix(packed, n);
  if (m == 0) return 0.0;
  char buf[max_number_chars + 1];
  c_number(packed, m, buf);
  return std::strtod(buf, nullptr);
}

}  // namespace fd
