// fit.h: weighted least squares over every point of every titration of a job (Levenberg-
// Marquardt) for the refined log beta values and totals; the calculated curves and species
// distributions of a (fitted) job for plots.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "model.h"

namespace eq {

struct PointResult {
  std::size_t titration = 0;  // 0-based index into the job's titrations
  std::size_t index = 0;      // 0-based point of that titration
  double volume_ml = 0;
  double ph_measured = 0;
  double ph_calc = 0;   // NaN where the balances of an unfitted point have no solution
  double residual = 0;  // measured - calculated
  double weight = 1;
  bool used = false;  // inside the titration's pH range, so in the fit
};

struct TitrationResult {
  std::size_t points_used = 0;
  std::vector<double> mmol;     // per component: the fitted (or given) initial amount
  std::vector<double> mmol_sd;  // NaN where the amount is not refined
  double sigma_ph = 0;          // root mean square residual of its used points
};

// Everything a run reports. Parameters are the refined log beta values (in species order),
// then the refined totals (titration by titration, in component order).
struct FitResult {
  bool converged = false;
  int iterations = 0;
  std::string weights;        // "unit" or "slope"
  double chi2 = 0;            // sum of weight * residual^2 over the used points
  double sigma_ph = 0;        // sqrt(sum residual^2 / (N - p)), pH
  double sigma_weighted = 0;  // sqrt(chi2 / (N - p)): about 1 when the weights are right
  std::size_t points_used = 0;
  long degrees_of_freedom = 0;
  std::vector<std::string> parameters;
  std::vector<double> values, sd;
  std::vector<std::vector<double>> correlation;
  std::vector<double> log_beta, log_beta_sd;  // per species; sd NaN where not refined
  std::vector<TitrationResult> titrations;
  std::vector<PointResult> points;  // every point of every titration, in the job's order
};

// Called once per iteration of the fit with the iteration number and the current chi-square.
using Progress = std::function<void(int iteration, double chi2)>;

// Fits `job`. Throws InputError for what the data cannot support: a point whose balances have
// no solution at the starting values (naming the file, the line and the point), fewer points
// than parameters, a parameter the data do not determine. A fit that stops without
// converging is returned with converged = false.
FitResult fit(const Job& job, const Progress& progress = {});

// The job with the fitted log beta values and totals in place of the starting ones.
Job fitted_job(const Job& job, const FitResult& result);

// The calculated pH of titration `titration` of `job` at each volume (mL of titrant), for a
// dense curve; NaN where the balances have no solution.
std::vector<double> calculated_ph(const Job& job, std::size_t titration,
                                  const std::vector<double>& volumes_ml);

// Species over a pH grid: the free proton fixed by the pH, the other components at the given
// total concentrations (mol/L, one per component; the proton's entry is not used).
struct Distribution {
  std::vector<std::string> names;  // the free components, then the job's species
  std::vector<double> ph;
  std::vector<std::vector<double>> conc;     // [grid point][name]: mol/L; NaN where unsolved
  std::vector<std::vector<double>> percent;  // [grid point][name]: per cent of `component`'s total
};
Distribution distribution(const Job& job, const std::vector<double>& total_conc,
                          std::size_t component, const std::vector<double>& ph);

}  // namespace eq
