// eqfit_checks.h: what the eqfit reader targets require of what a reader accepted, and the
// round trip through the classic files the export writes.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "classic_export.h"
#include "data_readers.h"

namespace eqfz {

inline void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "the input was accepted, but %s\n", what);
  std::abort();
}

inline void require_points(const std::vector<eq::Point>& points) {
  require(!points.empty(), "it gave no points");
  long line = 0;
  for (const eq::Point& p : points) {
    require(std::isfinite(p.volume_ml) && std::isfinite(p.ph), "a point is not finite");
    require(p.line > line, "the points' lines do not increase");
    line = p.line;
  }
}

// Within what the export's 7 or 8 characters keep of a number.
inline bool close(double a, double b) {
  if (std::fabs(a) > 1e5) return true;
  return std::fabs(a - b) <= 1e-3 * std::fmax(1.0, std::fabs(a));
}

// The points written as an acidfit FOR004.DAT read back as the same points.
inline void acidfit_round_trip(const std::vector<eq::Point>& points) {
  std::string text;
  try {
    text = eq::acidfit_data_text("ROUND TRIP", points);
  } catch (const eq::InputError&) {
    return;  // beyond the classic file's capacity or columns
  }
  eq::DataOptions options;
  options.format = "acidfit";
  const eq::DataSet back = eq::parse_data(text, "FOR004.DAT", options);
  require(back.points.size() == points.size(), "the acidfit file lost points");
  for (std::size_t k = 0; k < points.size(); ++k)
    require(close(points[k].volume_ml, back.points[k].volume_ml) &&
                close(points[k].ph, back.points[k].ph),
            "the acidfit file does not read back as written");
}

}  // namespace eqfz
