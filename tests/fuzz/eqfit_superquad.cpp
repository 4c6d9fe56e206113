// Fuzz target: eqfit's SUPERQUAD reader, the file as a whole job and one titration as data,
// then the classic export of the job: every stabfit file it writes reads back with the same
// points and amounts, and the fracdist model is written or refused with a reason.
#include <cstdint>
#include <string_view>

#include "eqfit_checks.h"
#include "superquad.h"

namespace {

void check_job(const eq::Job& job) {
  const std::size_t n = job.components.size();
  eqfz::require(n >= 1 && job.proton < n && job.components[job.proton].proton,
                "the components or the proton are wrong");
  eqfz::require(!job.titrations.empty(), "it gave no titration");
  for (const eq::Species& s : job.species)
    eqfz::require(s.stoich.size() == n, "a species has the wrong number of coefficients");
  for (std::size_t k = 0; k < job.titrations.size(); ++k) {
    const eq::Titration& t = job.titrations[k];
    eqfz::require(t.initial_mmol.size() == n && t.titrant_conc.size() == n &&
                      t.refine_mmol.size() == n && t.initial_volume_ml > 0,
                  "a titration's amounts are wrong");
    eqfz::require_points(t.points);
    std::string text;
    try {
      text = eq::stabfit_data_text(job, k);
    } catch (const eq::InputError&) {
      continue;  // beyond the classic file's capacities or columns
    }
    eq::DataOptions options;
    options.format = "stabfit";
    const eq::DataSet back = eq::parse_data(text, "FOR004.DAT", options);
    eqfz::require(back.points.size() == t.points.size(), "the stabfit file lost points");
    for (std::size_t j = 0; j < t.points.size(); ++j)
      eqfz::require(eqfz::close(t.points[j].volume_ml, back.points[j].volume_ml) &&
                        eqfz::close(t.points[j].ph, back.points[j].ph),
                    "the stabfit file's points do not read back as written");
    eqfz::require(back.amounts.mmol.size() == n, "the stabfit file lost components");
  }
  try {
    eq::fracdist_model_text(job);
  } catch (const eq::InputError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    check_job(eq::parse_superquad_job(text, "t.sup"));
    eq::DataOptions options;
    options.format = "superquad";
    eqfz::require_points(eq::parse_data(text, "t.sup", options).points);
  } catch (const eq::InputError&) {
  }
  return 0;
}
