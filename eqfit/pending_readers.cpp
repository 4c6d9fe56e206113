// pending_readers.cpp: stand-ins for the SUPERQUAD job reader and the classic export until
// their own definitions are linked (those, being strong, replace these).
#include "classic_export.h"
#include "superquad.h"

namespace eq {

[[gnu::weak]] Job read_superquad_job(const std::filesystem::path& file) {
  throw InputError(file.string() + ": SUPERQUAD files are not read by this build");
}

[[gnu::weak]] std::vector<std::string> export_classic(const Job&, const std::filesystem::path&) {
  return {"classic files are not written by this build"};
}

}  // namespace eq
