// single_number.cpp: the shortest text of a single value.
#include "single_number.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace numtext {

int digits(float v, char* out) {
  if (v == 0.0f) {
    std::strcpy(out, "0");
    return 1;
  }
  if (!std::isfinite(v)) {
    std::strcpy(out, std::isnan(v) ? "NAN" : "INF");
    return 3;
  }
  char e[32];
  // Printing through double keeps the float's exact binary value; "%.6e" rounds it to 7
  // significant digits, as in 1234.5678f giving "1.234568e+03".
  std::snprintf(e, sizeof e, "%.6e", std::fabs(static_cast<double>(v)));  // d.dddddde+XX
  char d[8];
  int nd = 0;
  // Keeps only the 7 mantissa digits, without the point; trimming then leaves at least one digit.
  for (const char* c = e; *c != 'e'; ++c)
    if (*c != '.') d[nd++] = *c;
  while (nd > 1 && d[nd - 1] == '0') --nd;
  const int p = std::atoi(std::strchr(e, 'e') + 1) + 1;  // digits before the point
  int n = 0;
  // Fixed point while the last digit lies at most 7 places after the point: 1e-4 gives d "1", p
  // -3, so ".0001".
  if (p <= 7 && p - nd >= -7) {
    if (p >= nd) {
      for (int i = 0; i < nd; ++i) out[n++] = d[i];
      for (int i = 0; i < p - nd; ++i) out[n++] = '0';
    } else if (p > 0) {
      for (int i = 0; i < p; ++i) out[n++] = d[i];
      out[n++] = '.';
      for (int i = p; i < nd; ++i) out[n++] = d[i];
    } else {
      out[n++] = '.';
      for (int i = 0; i < -p; ++i) out[n++] = '0';
      for (int i = 0; i < nd; ++i) out[n++] = d[i];
    }
    out[n] = 0;
    return n;
  }
  // Otherwise scientific: 1.5e8 gives d "15", p 9, so "1.5E+08".
  out[n++] = d[0];
  if (nd > 1) {
    out[n++] = '.';
    for (int i = 1; i < nd; ++i) out[n++] = d[i];
  }
  const int x = p - 1;
  n += std::snprintf(out + n, 8, "E%c%02d", x < 0 ? '-' : '+', x < 0 ? -x : x);
  return n;
}

}  // namespace numtext
