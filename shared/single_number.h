// single_number.h: a single-precision value as the line programs (curveconv, fracdraw) write a
// number: its shortest text of at most 7 significant digits.
#pragma once

namespace numtext {

// Longest text below plus its terminating zero.
constexpr int capacity = 24;

// The digits of |v|: rounded to 7 significant digits of the exact binary value (ties to even),
// trailing zeros dropped; fixed-point while the digits stay within 7 places of the point (no
// zero before the point of a value below 1), else d.ddE+nn. Zero is "0"; a value that is not
// finite is "NAN" or "INF". No sign. Returns the length; `out` is terminated.
int digits(float v, char* out);

}  // namespace numtext
