// results.h: what a fit leaves on disk: results.json (for scripts) and residuals.csv (for a
// spreadsheet), each written whole or not at all.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "fit.h"
#include "model.h"

namespace eq {

// A file or folder that cannot be written. The message names it.
class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string results_json(const Job& job, const FitResult& result);
std::string residuals_csv(const Job& job, const FitResult& result);

// Writes `text` to `file` through a temporary file beside it and a rename, so that a reader
// never sees half a file and a failed run leaves the earlier file as it was.
void write_whole(const std::filesystem::path& file, std::string_view text);

// Creates `dir` where needed and writes results.json and residuals.csv into it.
void write_results(const std::filesystem::path& dir, const Job& job, const FitResult& result);

}  // namespace eq
