// classic_export.h: files for the classic programs from a (fitted) job: a stabfit FOR004.DAT per
// titration where it fits the classic capacities, an acidfit FOR004.DAT from points, and a
// fracdist model file with the job's constants.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "model.h"

namespace eq {

// Writes every classic file of `job` into `dir`; returns one line per titration or file that
// could not be written in the classic layout, saying why (an empty list: all written).
// The files: DIR/titration-K/FOR004.DAT for stabfit (run it in that folder) and DIR/MODEL.DAT
// for fracdist, with the constants and amounts as the job holds them (a fitted job: the fitted
// ones). Files are written whole (a temporary file renamed).
std::vector<std::string> export_classic(const Job& job, const std::filesystem::path& dir);

// The classic files as text (CR LF records, every number with its decimal point so that no
// implied decimals apply). Each throws InputError saying why the job does not fit the layout.
std::string stabfit_data_text(const Job& job, std::size_t titration);  // 0-based
std::string acidfit_data_text(std::string_view title, const std::vector<Point>& points);
std::string fracdist_model_text(const Job& job);  // amounts of the first titration


// The classic capacities.
constexpr std::size_t stabfit_max_points = 221, stabfit_max_species = 221,
                      stabfit_max_components = 7, acidfit_max_points = 191,
                      fracdist_max_components = 13, fracdist_max_species = 169;

}  // namespace eq
