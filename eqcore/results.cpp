// results.cpp: results.json and residuals.csv from a fit, and whole-file writing.
#include "results.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <system_error>

namespace eq {

namespace {

// JSON has no NaN or infinity, so such values are written as null.
nlohmann::ordered_json number_or_null(double v) {
  return std::isfinite(v) ? nlohmann::ordered_json(v) : nlohmann::ordered_json(nullptr);
}

// The shortest text that reads back as the same double; empty for a value that is not finite.
std::string shortest(double v) {
  // to_chars with no format gives the shortest text that reads back to the same double; 32
  // characters hold any double. A non-finite value leaves its CSV field empty.
  if (!std::isfinite(v)) return "";
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
  return std::string(buffer, end);
}

}  // namespace

// ordered_json keeps keys in insertion order, so the file follows the order written here. r must
// come from a fit of this job, since its per-species and per-titration vectors are indexed by the
// job's.
std::string results_json(const Job& job, const FitResult& r) {
  using json = nlohmann::ordered_json;
  json out = json::object();
  out["title"] = job.title;
  out["job"] = job.source.string();
  out["converged"] = r.converged;
  out["iterations"] = r.iterations;
  out["weights"] = r.weights;
  out["sigma_ph"] = number_or_null(r.sigma_ph);
  out["sigma_weighted"] = number_or_null(r.sigma_weighted);
  out["chi2"] = number_or_null(r.chi2);
  out["points_used"] = r.points_used;
  out["degrees_of_freedom"] = r.degrees_of_freedom;
  json components = json::array();
  for (const Component& c : job.components) components.push_back(c.name);
  out["components"] = components;
  out["proton"] = job.components[job.proton].name;

  json species = json::array();
  for (std::size_t i = 0; i < job.species.size(); ++i) {
    const Species& s = job.species[i];
    json stoich = json::object();
    for (std::size_t k = 0; k < job.components.size(); ++k)
      if (s.stoich[k] != 0) stoich[job.components[k].name] = s.stoich[k];
    species.push_back({{"name", s.name},
                       {"stoich", stoich},
                       {"log_beta", number_or_null(r.log_beta[i])},
                       {"sd", number_or_null(r.log_beta_sd[i])},
                       {"refined", s.refine}});
  }
  out["species"] = species;

  json titrations = json::array();
  for (std::size_t t = 0; t < job.titrations.size(); ++t) {
    const Titration& ti = job.titrations[t];
    const TitrationResult& tr = r.titrations[t];
    json mmol = json::object(), mmol_sd = json::object(), titrant = json::object();
    for (std::size_t k = 0; k < job.components.size(); ++k) {
      const std::string& name = job.components[k].name;
      mmol[name] = number_or_null(tr.mmol[k]);
      mmol_sd[name] = number_or_null(tr.mmol_sd[k]);
      titrant[name] = number_or_null(ti.titrant_conc[k]);
    }
    titrations.push_back({{"data", ti.data},
                          {"initial_volume_ml", ti.initial_volume_ml},
                          {"points", ti.points.size()},
                          {"points_used", tr.points_used},
                          {"sigma_ph", number_or_null(tr.sigma_ph)},
                          {"mmol", mmol},
                          {"mmol_sd", mmol_sd},
                          {"titrant_conc", titrant}});
  }
  out["titrations"] = titrations;

  out["parameters"] = r.parameters;
  json values = json::array(), sd = json::array(), correlation = json::array();
  for (std::size_t i = 0; i < r.parameters.size(); ++i) {
    values.push_back(number_or_null(r.values[i]));
    sd.push_back(number_or_null(r.sd[i]));
    json row = json::array();
    for (double c : r.correlation[i]) row.push_back(number_or_null(c));
    correlation.push_back(row);
  }
  out["values"] = values;
  out["sd"] = sd;
  out["correlation"] = correlation;
  // Two-space indentation, with a final newline.
  return out.dump(2) + "\n";
}

std::string residuals_csv(const Job& job, const FitResult& r) {
  (void)job;
  // Titration numbers are written from 1; used is written as 1 or 0.
  std::string out = "titration,volume_mL,ph_measured,ph_calculated,residual,weight,used\n";
  for (const PointResult& p : r.points) {
    out += std::to_string(p.titration + 1);
    for (double v : {p.volume_ml, p.ph_measured, p.ph_calc, p.residual, p.weight}) {
      out += ',';
      out += shortest(v);
    }
    out += p.used ? ",1\n" : ",0\n";
  }
  return out;
}

// Writes to a hidden temporary file in the target's own folder and then renames it over the
// target, so readers see the old file or the whole new one. For out/results.json the temporary
// file is out/.results.json.XXXXXX, with mkstemp filling in the X's.
void write_whole(const std::filesystem::path& file, std::string_view text) {
  const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : ".";
  std::string hidden = file.filename().string();
  hidden.insert(hidden.begin(), '.');
  hidden.append(".XXXXXX");
  std::string tmpl = (dir / hidden).string();
  const int fd = mkstemp(tmpl.data());
  if (fd < 0)
    throw OutputError(file.string() + ": cannot write in " + dir.string() + ": " +
                             std::generic_category().message(errno));
  bool ok = true;
  std::size_t done = 0;
  // Short writes are resumed from where they stopped; a write that returns 0 or less ends the loop
  // as a failure.
  while (ok && done < text.size()) {
    const ssize_t w = ::write(fd, text.data() + done, text.size() - done);
    if (w <= 0)
      ok = false;
    else
      done += static_cast<std::size_t>(w);
  }
  // errno is taken before close, which could change it.
  const int err = ok ? 0 : errno;
  ok = ::close(fd) == 0 && ok;
  std::error_code ec;
  if (ok) std::filesystem::rename(tmpl, file, ec);
  // On any failure the temporary file is removed. When the failure came from close or rename, err
  // is 0 and the message reports EIO.
  if (!ok || ec) {
    std::filesystem::remove(tmpl, ec);
    throw OutputError(
        file.string() + ": cannot be written: " + std::generic_category().message(err ? err : EIO));
  }
  // mkstemp makes the file private; a data file is as readable as any other the user writes.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // The umask can only be read by setting it, so it is set to 0 and restored at once. With umask
  // 022 the file becomes 0644; an error setting the permissions is ignored.
  std::filesystem::permissions(file, static_cast<std::filesystem::perms>(0666 & ~mask), ec);
}

// The folder is created first, including its parents.
void write_results(const std::filesystem::path& dir, const Job& job, const FitResult& result) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec || !std::filesystem::is_directory(dir))
    throw OutputError(dir.string() + ": cannot make the folder" +
                      (ec ? " (" + ec.message() + ")" : std::string()));
  // Both texts are made before either file is touched.
  const std::string json = results_json(job, result);
  const std::string csv = residuals_csv(job, result);
  // results.json is written before residuals.csv. A failure on the second leaves the new
  // results.json beside the old residuals.csv.
  write_whole(dir / "results.json", json);
  write_whole(dir / "residuals.csv", csv);
}

}  // namespace eq
