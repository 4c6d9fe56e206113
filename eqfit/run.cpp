// run.cpp: eqfit's command line, the run's order (everything read and checked, then fitted,
// then written) and the terminal summary.
#include "run.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "classic_export.h"
#include "fit.h"
#include "import.h"
#include "job_file.h"
#include "report_page.h"
#include "results.h"
#include "superquad.h"

namespace eqfit {

namespace {

constexpr const char* version_text = "eqfit 1.0\n";

constexpr const char* help_text =
    "usage: eqfit [--out DIR] [--export-classic DIR] JOB.toml\n"
    "       eqfit [--out DIR] [--export-classic DIR] FILE.sup\n"
    "       eqfit import ...           (eqfit import --help)\n"
    "       eqfit --help | --version\n"
    "\n"
    "Fits the refined log beta values and totals of a job to every point of its titrations\n"
    "(weighted least squares) and writes results.json, residuals.csv and report.html.\n"
    "  --out DIR             where the results go (default: a folder named after the job,\n"
    "                        beside it)\n"
    "  --export-classic DIR  also write a stabfit FOR004.DAT per titration and a fracdist\n"
    "                        model with the fitted constants into DIR\n"
    "Exit status: 0 fitted, 1 bad input, 2 usage, 3 the fit did not converge.\n";

// A value that is not finite, such as an undetermined deviation, prints as "-".
std::string fixed(double v, int decimals) {
  if (!std::isfinite(v)) return "-";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
  return buffer;
}

// Enough decimals to show a value to a tenth of its standard deviation, at least `least`.
int decimals_for(double sd, int least) {
  if (!(sd > 0) || !std::isfinite(sd)) return least;
  // sd 0.023: -log10 is 1.64, ceil gives 2, plus 1 gives 3 decimals. sd 0.0004 gives 5. The result
  // stays within [least, 8]; an sd that is zero, negative, NaN or infinite gives `least`.
  const int d = static_cast<int>(std::ceil(-std::log10(sd))) + 1;
  return std::clamp(d, least, 8);
}

// The match ignores case, so "x.SUP" also counts as a SUPERQUAD file.
bool is_sup(const std::filesystem::path& p) {
  std::string ext = p.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".sup";
}

void summary(std::ostream& out, const eq::Job& job, const eq::FitResult& r,
             const std::filesystem::path& dir) {
  std::size_t points = 0;
  // Every point is counted, used or not, so the line reads as used points of all points.
  for (const eq::Titration& t : job.titrations) points += t.points.size();
  if (!job.title.empty()) out << job.title << '\n';
  out << job.titrations.size() << (job.titrations.size() == 1 ? " titration, " : " titrations, ")
      << r.points_used << " of " << points << " points fitted, " << r.weights << " weights\n";
  if (r.converged)
    out << "converged after " << r.iterations << " iterations\n";
  else
    out << "NOT CONVERGED after " << r.iterations << " iterations: the values below are "
        << "where the fit stopped\n";
  // The name column is at least 9 wide, widened to the longest parameter name and to each species
  // name plus 9; each name is then padded to width + 2.
  std::size_t width = 9;
  for (const std::string& name : r.parameters) width = std::max(width, name.size());
  for (const eq::Species& s : job.species) width = std::max(width, s.name.size() + 9);
  auto row = [&](const std::string& name, double value, double sd) {
    const int d = decimals_for(sd, 3);
    std::string line = "  " + name;
    line.append(width + 2 - name.size(), ' ');
    std::string v = fixed(value, d);
    // Values are right-aligned in 12 characters; a longer value gets a single space before it.
    line.append(v.size() < 12 ? 12 - v.size() : 1, ' ');
    line += v;
    // The standard deviation is shown only when finite, with the same number of decimals as the
    // value.
    if (std::isfinite(sd)) line += " ± " + fixed(sd, d);
    out << line << '\n';
  };
  for (std::size_t q = 0; q < r.parameters.size(); ++q) row(r.parameters[q], r.values[q], r.sd[q]);
  char chi2[32];
  std::snprintf(chi2, sizeof chi2, "%.4g", r.chi2);
  out << "sigma of fit " << fixed(r.sigma_ph, 4) << " pH, chi-square " << chi2 << ", "
      << r.degrees_of_freedom << " degrees of freedom\n";
  for (std::size_t t = 0; t < job.titrations.size(); ++t)
    out << "  titration " << t + 1 << " (" << job.titrations[t].data
        << "): " << r.titrations[t].points_used << " points, sigma "
        << fixed(r.titrations[t].sigma_ph, 4) << " pH\n";
  out << "results in " << (dir / "results.json").string() << " and "
      << (dir / "residuals.csv").string() << '\n';
  out << "report in " << (dir / "report.html").string() << '\n';
}

}  // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool progress) {
  // "import" is recognised only as the first argument; the rest go to run_import, which writes to
  // the standard streams, not to `out` and `err`.
  if (!args.empty() && args[0] == "import")
    return run_import(std::vector<std::string>(args.begin() + 1, args.end()));

  std::optional<std::filesystem::path> out_dir, export_dir, job_file;
  // Prints the message and the help on `err`, then returns the usage status.
  auto usage_error = [&](const std::string& what) {
    err << "eqfit: " << what << "\n" << help_text;
    return usage;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // --help and --version answer at once with the success status; arguments after them are not
    // looked at.
    if (a == "--help" || a == "-h") {
      out << help_text;
      return fitted;
    }
    if (a == "--version") {
      out << version_text;
      return fitted;
    }
    // "--out DIR" takes the next argument, refusing one that is missing or empty; "--out=DIR"
    // takes the text after "=", which may be empty and is then refused by the caller.
    auto value = [&](const std::string& option) -> std::optional<std::string> {
      if (a == option) {
        if (i + 1 >= args.size() || args[i + 1].empty()) return std::nullopt;
        return args[++i];
      }
      return a.substr(option.size() + 1);
    };
    if (a == "--out" || a.rfind("--out=", 0) == 0) {
      auto v = value("--out");
      if (!v || v->empty()) return usage_error("--out needs a folder");
      out_dir = *v;
    } else if (a == "--export-classic" || a.rfind("--export-classic=", 0) == 0) {
      auto v = value("--export-classic");
      if (!v || v->empty()) return usage_error("--export-classic needs a folder");
      export_dir = *v;
    } else if (a.size() > 1 && a[0] == '-') {
      return usage_error("unknown option " + a);
    } else if (job_file) {
      return usage_error("one job at a time");
    } else {
      job_file = a;
    }
  }
  if (!job_file) return usage_error("no job file given");
  // By default the results go beside the job, in a folder named after its stem: "jobs/cu.toml"
  // gives "jobs/cu".
  const std::filesystem::path dir = out_dir ? *out_dir : job_file->parent_path() / job_file->stem();

  // Everything is read, checked and fitted before anything is written.
  eq::Job job;
  eq::FitResult result;
  const auto start = std::chrono::steady_clock::now();
  bool shown = false;
  // Progress stays silent during the first second, so short fits print nothing; after that, each
  // report overwrites one terminal line by starting with \r. `shown` records that such a line was
  // left.
  auto show = [&](int iteration, double chi2) {
    const auto elapsed = std::chrono::steady_clock::now() - start;
    if (elapsed < std::chrono::seconds(1)) return;
    err << "\reqfit: iteration " << iteration << ", chi-square " << chi2 << "   " << std::flush;
    shown = true;
  };
  try {
    // A SUPERQUAD job is checked here by check_job; a job file goes through read_job alone.
    if (is_sup(*job_file)) {
      job = eq::read_superquad_job(*job_file);
      eq::check_job(job);
    } else {
      job = eq::read_job(*job_file);
    }
    // Progress is shown only when the caller says standard error is a terminal; otherwise an empty
    // Progress is passed.
    result = eq::fit(job, progress ? eq::Progress(show) : eq::Progress());
  } catch (const eq::InputError& e) {
    // Ends the progress line so the message starts on a line of its own.
    if (shown) err << '\n';
    err << "eqfit: " << e.what() << '\n';
    return bad_input;
  }
  // "\r\033[K" returns to the line start and erases the progress text.
  if (shown) err << "\r\033[K" << std::flush;

  // Writing starts only after a complete fit. Any exception here, including output errors, gives
  // the bad-input status.
  try {
    eq::write_results(dir, job, result);
    write_report(dir, job, result);
    if (export_dir) {
      // The export gets the job with the fitted values; each note it returns is printed, and the
      // exit status stays as it is.
      for (const std::string& note : eq::export_classic(eq::fitted_job(job, result), *export_dir))
        err << "eqfit: --export-classic: " << note << '\n';
    }
  } catch (const std::exception& e) {
    err << "eqfit: " << e.what() << '\n';
    return bad_input;
  }
  // The summary is printed only once every file has been written.
  summary(out, job, result, dir);
  // A fit that did not converge still writes its files and summary, but the run returns
  // not_converged.
  return result.converged ? fitted : not_converged;
}

}  // namespace eqfit
