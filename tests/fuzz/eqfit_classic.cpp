// Fuzz target: eqfit's readers of the classic FOR004.DAT files. The first byte chooses stabfit's
// (odd) or acidfit's layout; the rest is the file. A file it accepts gives finite points on
// increasing lines (a stabfit file also its amounts, one per component), and they survive the
// acidfit file.
#include <cstdint>
#include <string_view>

#include "eqfit_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  eq::DataOptions options;
  options.format = data[0] & 1 ? "stabfit" : "acidfit";
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    const eq::DataSet d = eq::parse_data(text, "FOR004.DAT", options);
    eqfz::require_points(d.points);
    if (options.format == "stabfit") {
      const eq::DataAmounts& a = d.amounts;
      eqfz::require(!a.mmol.empty() && a.mmol.size() <= 7, "the component count is out of range");
      eqfz::require(a.titrant_conc.size() == a.mmol.size() && a.proton == a.mmol.back().first,
                    "the amounts do not match the components");
      eqfz::require(a.initial_volume_ml && *a.initial_volume_ml > 0, "no initial volume");
    }
    eqfz::acidfit_round_trip(d.points);
  } catch (const eq::InputError&) {
  }
  return 0;
}
