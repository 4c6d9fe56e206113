// number_text.h: how fracdraw writes and reads numbers: the number text of a single value
// (leading blank or minus, 7 significant digits), table pictures, and the number syntax of
// answers and data files.
#pragma once

namespace fd {

constexpr int number_text_cap = 24;  // longest number text plus its terminating zero
constexpr int picture_cap = 64;

// Writes the number text of v (blank or minus, then the digits; no trailing blank) into out
// and returns its length. Rounds to 7 significant digits, ties to even.
int number_text(float v, char* out);

// The last n characters of the number text of v (all of it when shorter), as scale numbers
// and subscripts take them. Returns the length.
int number_text_tail(float v, int n, char* out);

// Writes v in a picture of `width` columns with `decimals` decimals (0: no point), rounded
// half away from zero, right-justified; a value too wide is "%" and the rounded number.
// Returns the length.
int picture(float v, int width, int decimals, char* out);

// Reads s[0..len) as one decimal number with an optional exponent (E or D) and nothing
// else, rounded once to the nearest single. False when it is not such a number or is
// beyond the single range.
bool parse_number(const char* s, int len, float& v);

// A typed numeric answer: blanks around the number are ignored and an empty answer is 0.
bool parse_answer(const char* s, int len, float& v);

// The leading number of a text after its blanks are removed, 0 when there is none.
double leading_value(const char* s, int len);

}  // namespace fd
