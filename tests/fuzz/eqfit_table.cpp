// Fuzz target: eqfit's table reader (CSV with any delimiter, xy). The first byte chooses the
// format and the columns (by number or by header name, pH or emf); the rest is the file. A file
// it accepts gives finite points on increasing lines, and they survive the acidfit file.
#include <cstdint>
#include <string_view>

#include "eqfit_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned mode = data[0];
  eq::DataOptions options;
  options.format = mode & 1 ? "xy" : "csv";
  static const char* volumes[] = {"", "1", "volume_mL", "V"};
  static const char* values[] = {"", "3", "pH_derived", "pH"};
  options.volume_column = volumes[(mode >> 1) & 3];
  if (mode & 0x20) {
    options.emf_column = (mode >> 3) & 1 ? "emf_mV" : "2";
    options.e0 = 400.0;
    options.slope = 59.16;
  } else {
    options.ph_column = values[(mode >> 3) & 3];
  }
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    const eq::DataSet d = eq::parse_data(text, "data.csv", options);
    eqfz::require_points(d.points);
    eqfz::acidfit_round_trip(d.points);
  } catch (const eq::InputError&) {
  }
  return 0;
}
