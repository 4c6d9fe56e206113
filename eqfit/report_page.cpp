// report_page.cpp: from a job and its fit to the report page's data: tables from the fit,
// each titration's calculated pH over a fine grid of volumes, the distribution of the chosen
// component over the pH range of the data.
#include "report_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "results.h"

namespace eqfit {

namespace {

// Enough points that the line is smooth at print size, even across an end point.
constexpr std::size_t curve_points = 600;
// The number of pH values in the distribution plot, spread evenly over the measured pH range of
// all titrations.
constexpr std::size_t grid_points = 401;

// Returns the index of the component named job.report_component; failing that, the first component
// that is not the proton; failing that, 0. With components H, Cu, L and no name match, the result
// is 1.
std::size_t report_component(const eq::Job& job) {
  for (std::size_t k = 0; k < job.components.size(); ++k)
    if (job.components[k].name == job.report_component) return k;
  for (std::size_t k = 0; k < job.components.size(); ++k)
    if (k != job.proton) return k;
  return 0;
}

// n values from lo to hi inclusive, with a step of (hi - lo) / (n - 1). Callers pass 600 or 401.
// With lo 2, hi 4 and n 5 it gives 2, 2.5, 3, 3.5, 4.
std::vector<double> even(double lo, double hi, std::size_t n) {
  std::vector<double> v(n);
  for (std::size_t i = 0; i < n; ++i)
    v[i] = lo + (hi - lo) * static_cast<double>(i) / static_cast<double>(n - 1);
  return v;
}

// Takes mol/L and shows it in mM to four significant digits: 0.00125 gives "1.25 mM".
std::string millimolar(double mol_per_l) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.4g mM", 1000 * mol_per_l);
  return buffer;
}

}  // namespace

// The fit's species, totals and titration results are indexed in the same order as the job's
// species, components and titrations.
eq::report::ReportData report_data(const eq::Job& job, const eq::FitResult& r,
                                   const std::string& date) {
  eq::report::ReportData d;
  d.title = job.title;
  d.date = date;
  d.program = "eqfit";
  d.job = job.source.filename().string();
  d.converged = r.converged;
  d.iterations = r.iterations;
  d.weights = r.weights;
  d.sigma_ph = r.sigma_ph;
  d.chi2 = r.chi2;
  d.points_used = r.points_used;
  d.points_total = r.points.size();
  d.degrees_of_freedom = r.degrees_of_freedom;
  for (std::size_t i = 0; i < job.species.size(); ++i)
    d.constants.push_back(
        {job.species[i].name, r.log_beta[i], r.log_beta_sd[i], job.species[i].refine});
  // A total gets a table row only when it is flagged for refinement; the row shows its fitted mmol
  // and standard deviation.
  for (std::size_t t = 0; t < job.titrations.size(); ++t)
    for (std::size_t k = 0; k < job.components.size(); ++k)
      if (job.titrations[t].refine_mmol[k])
        d.totals.push_back({job.titrations[t].data, job.components[k].name, r.titrations[t].mmol[k],
                            r.titrations[t].mmol_sd[k]});
  d.parameters = r.parameters;
  d.correlation = r.correlation;

  // The curves and the distribution come from the job carrying the fitted constants and totals,
  // not the starting ones.
  const eq::Job fitted = eq::fitted_job(job, r);
  // ph_lo and ph_hi start at +inf and -inf, so the first finite measured pH sets both; together
  // they span every titration.
  double ph_lo = std::numeric_limits<double>::infinity(), ph_hi = -ph_lo;
  for (std::size_t t = 0; t < job.titrations.size(); ++t) {
    eq::report::TitrationPlot plot;
    plot.name = job.titrations[t].data;
    plot.points_used = r.titrations[t].points_used;
    plot.sigma_ph = r.titrations[t].sigma_ph;
    double v_lo = std::numeric_limits<double>::infinity(), v_hi = -v_lo;
    for (const eq::PointResult& p : r.points) {
      if (p.titration != t) continue;
      plot.points.push_back({p.volume_ml, p.ph_measured, p.ph_calc, p.used});
      v_lo = std::min(v_lo, p.volume_ml), v_hi = std::max(v_hi, p.volume_ml);
      // A point whose measured pH is not finite is still plotted, but it does not widen the
      // distribution's pH range.
      if (std::isfinite(p.ph_measured))
        ph_lo = std::min(ph_lo, p.ph_measured), ph_hi = std::max(ph_hi, p.ph_measured);
    }
    // A titration gets a calculated curve only when its volumes span an interval. With no points
    // v_lo stays infinite, and with one volume v_lo equals v_hi.
    if (v_lo < v_hi) {
      plot.curve_volume_ml = even(v_lo, v_hi, curve_points);
      plot.curve_ph = eq::calculated_ph(fitted, t, plot.curve_volume_ml);
    }
    d.titrations.push_back(std::move(plot));
  }

  // The distribution at the totals the first titration starts with.
  const std::size_t c = report_component(job);
  // front() requires at least one titration in the fitted job.
  const eq::Titration& first = fitted.titrations.front();
  std::vector<double> total(job.components.size(), 0);
  std::string conditions;
  for (std::size_t k = 0; k < job.components.size(); ++k) {
    // The proton gets no total and no condition text. If the first titration's initial volume is
    // not positive, or is NaN, every total stays 0 and the distribution is skipped.
    if (k == job.proton || !(first.initial_volume_ml > 0)) continue;
    // Fitted mmol divided by mL gives mol/L: 0.5 mmol in 50 mL is 0.01 M, which shows as "10 mM".
    total[k] = r.titrations.front().mmol[k] / first.initial_volume_ml;
    conditions +=
        (conditions.empty() ? "" : ", ") + job.components[k].name + " " + millimolar(total[k]);
  }
  // The distribution needs a pH range and a positive total of the reported component; otherwise
  // d.distribution keeps its default.
  if (ph_lo < ph_hi && total[c] > 0) {
    eq::report::DistributionPlot& p = d.distribution;
    p.component = job.components[c].name;
    p.conditions = conditions + ", as at the start of titration 1";
    p.ph = even(ph_lo, ph_hi, grid_points);
    const eq::Distribution dist = eq::distribution(fitted, total, c, p.ph);
    const std::size_t n = job.components.size();
    // The free component and every species that holds it.
    for (std::size_t j = 0; j < dist.names.size(); ++j) {
      // The first n columns of dist are the free components, and the rest are species in job
      // order. A species column is kept when its coefficient for c is nonzero; a component column
      // only when it is c itself.
      const bool holds = j < n ? j == c : job.species[j - n].stoich[c] != 0;
      if (!holds) continue;
      eq::report::SpeciesCurve s;
      s.name = dist.names[j];
      // percent holds one row per grid pH, and column j of each row becomes this species' curve.
      for (const auto& row : dist.percent) s.percent.push_back(row[j]);
      p.species.push_back(std::move(s));
    }
  }
  return d;
}

std::string run_date() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
  char buffer[40];
  // An empty SOURCE_DATE_EPOCH counts as unset. The value is read with strtoll, so text that is
  // not a number gives time 0.
  if (epoch && *epoch) {
    now = static_cast<std::time_t>(std::strtoll(epoch, nullptr, 10));
    gmtime_r(&now, &tm);
    // The text names UTC, so a date fixed by the epoch does not depend on the local time zone.
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M UTC", &tm);
  } else {
    localtime_r(&now, &tm);
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M", &tm);
  }
  return buffer;
}

void write_report(const std::filesystem::path& dir, const eq::Job& job,
                  const eq::FitResult& result) {
  // The page is built in full before write_whole is called.
  eq::write_whole(dir / "report.html",
                  eq::report::report_html(report_data(job, result, run_date())));
}

}  // namespace eqfit
