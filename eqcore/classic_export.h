// classic_export.h: files for the classic programs from a (fitted) job: a stabfit FOR004.DAT per
// titration where it fits the classic capacities, an acidfit FOR004.DAT from points, and a
// fracdist model file with the job's constants.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "model.h"

namespace eq {

// Writes every classic file of `job` into `dir`; returns one line per titration or file that
// could not be written in the classic layout, saying why (an empty list: all written).
std::vector<std::string> export_classic(const Job& job, const std::filesystem::path& dir);

}  // namespace eq
