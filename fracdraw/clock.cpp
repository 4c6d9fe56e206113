// clock.cpp: date and time texts and the running time.
#include "clock.h"

#include <cmath>
#include <cstdio>

namespace fd {

namespace {
// Keeps the last two decimal digits, so each %02u field is exactly two characters and "hh:mm:ss"
// fits the nine bytes.
unsigned two(int v) { return static_cast<unsigned>(v) % 100u; }
}  // namespace

void time_text(const sup::Stamp& t, char out[9]) {
  std::snprintf(out, 9, "%02u:%02u:%02u", two(t.hour), two(t.minute), two(t.second));
}

void date_text(const sup::Stamp& t, char out[11]) {
  std::snprintf(out, 11, "%02u-%02u-%04u", two(t.month), two(t.day),
                static_cast<unsigned>(t.year) % 10000u);
}

float seconds_since_midnight(const sup::Stamp& t) {
  return static_cast<float>(t.hour * 3600 + t.minute * 60 + t.second) +
         static_cast<float>(t.hundredths) / 100.0f;
}

float elapsed_minutes(float start, float now) {
  float seconds = now - start;
  if (seconds < 0.0f) seconds = seconds + 86400.0f;
  // Cuts down to hundredths of a minute, for example 90.5 s gives 1.5083 minutes, times 100 is
  // 150.83, floored to 150, so 1.50.
  return std::floor(seconds / 60.0f * 100.0f) / 100.0f;
}

}  // namespace fd
