// numbers.h: the number conversions of curveconv: a report column read by the free-format
// rule, a value as the terminal's shortest text, and a value in the picture ###.####.
#pragma once

#include <cstddef>

namespace cc {

enum class ScanStatus { ok, out_of_range };

// Reads the characters text[0..length) as a free-format number: blanks are ignored, then an
// optional sign, digits with at most one decimal point and an exponent (E or D, either case,
// an optional sign and digits) are taken up to the first character that cannot belong to the
// number. No digits give 0; a value that reads as zero is +0. The decimal is rounded once to
// the nearest single. A magnitude beyond the single range gives out_of_range and leaves
// `value` unchanged; one too small for it reads as the nearest single (0 or subnormal).
ScanStatus scan_free(const char* text, std::size_t length, float& value);

// The column range first..last (counted from 1) of a line of `length` characters: fewer
// characters when the line is shorter, none when it ends before the range.
ScanStatus scan_columns(const char* line, std::size_t length, int first, int last, float& value);

// Room for any text below: a single written in full with 4 decimals has at most 45 characters.
constexpr std::size_t number_text_capacity = 64;

// The value's shortest text: rounded to 7 significant digits (ties to even), trailing zeros
// dropped, fixed-point while the digits stay within 7 places of the point (no zero before the
// point of a value below 1), else d.ddE+nn. No sign. Returns the length; `out` is terminated.
std::size_t number_text(float v, char* out);

// A numeric item of a terminal line: a blank or a minus sign, the number text, a blank.
std::size_t numeric_item(float v, char* out);

// The picture ###.####: rounded to 4 decimals (ties to even) and right-justified in 8
// characters; a value too wide for it is a percent sign and the number with 4 decimals,
// unpadded. Returns the length; `out` is terminated.
std::size_t picture(float v, char* out);

}  // namespace cc
