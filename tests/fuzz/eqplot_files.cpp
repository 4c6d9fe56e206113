// Fuzz target: eqplot's readers and pictures on FILE [RS MODEL]: FILE read as a stabfit report
// and as a fracdist plot or percent file, MODEL as a fracdist model; whatever a reader accepts
// is drawn (every RESULTS table; the distribution with the model when one is read).
#include <cstdint>
#include <optional>

#include "classic_files.h"
#include "classic_plots.h"
#include "in_process.h"

namespace {

int draw() {
  int status = 1;
  try {
    for (const eqplot::ResultsTable& t : eqplot::read_stabfit_report("FILE.DAT")) {
      fz::require(t.line > 0, "a RESULTS table without its line");
      if (!t.rows.empty()) (void)eqplot::titration_drawing(t, "FILE.DAT").str(true, "fit");
    }
    status = 0;
  } catch (const eqplot::FileError&) {
  }
  try {
    const eqplot::Distribution d = eqplot::read_fracdist_output("FILE.DAT");
    for (const auto& curve : d.percent)
      fz::require(curve.size() == d.ph.size(), "a curve without a value at every pH");
    std::optional<eqplot::Model> model;
    try {
      model = eqplot::read_fracdist_model("MODEL.DAT");
    } catch (const eqplot::FileError&) {
    }
    for (std::size_t component : {std::size_t{0}, std::size_t{1}}) {
      const eqplot::CurveChoice c = eqplot::choose_curves(d, model, component, "MODEL.DAT");
      fz::require(c.curves.size() == c.names.size(), "curves and names do not pair");
      if (!c.curves.empty()) (void)eqplot::distribution_drawing(d, c, "t").str(true, "d");
    }
    status = 0;
  } catch (const eqplot::FileError&) {
  }
  return status;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fz::run_program(data, size, {"FILE.DAT", "MODEL.DAT"}, draw, false);
  return 0;
}
