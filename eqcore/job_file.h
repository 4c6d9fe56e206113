// job_file.h: a fitting job from its TOML file (with every titration's data file read), and
// the checks every job passes before it is fitted, whatever it was read from.
#pragma once

#include <filesystem>
#include <string_view>

#include "model.h"

namespace eq {

// Reads and checks the job file; data files are named relative to it. Throws InputError
// naming the file, the line and the key.
Job read_job(const std::filesystem::path& file);

// The same from the text of a job file; `file` names it in messages and locates data files.
Job parse_job(std::string_view text, const std::filesystem::path& file);

// What a fit relies on, for a job from any source: one proton, species distinct from each
// other and from the free components, amounts for every component, an initial volume, points
// with finite numbers. Throws InputError naming the job's file and the place.
void check_job(const Job& job);

}  // namespace eq
