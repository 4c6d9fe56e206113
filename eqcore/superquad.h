// superquad.h: a SUPERQUAD input file (.sup) as a whole fitting job: its model, amounts,
// electrode and refinement flags, every titration and point.
#pragma once

#include <filesystem>

#include "model.h"

namespace eq {

Job read_superquad_job(const std::filesystem::path& file);

}  // namespace eq
