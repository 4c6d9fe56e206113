// report_html.h: the report page of a fit: one self-contained HTML file (inline CSS and SVG, no
// scripts, fonts or links) with the constants, the quality of the fit, the correlations, each
// titration's measured and calculated curve with its residuals, and the species distribution.
// It opens from disk in any browser and prints on A4 or Letter paper.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace eq::report {

// A log beta value; sd is NaN for a constant that was not refined.
struct Constant {
  std::string name;
  double value = 0;
  double sd = 0;
  bool refined = false;
};

// A refined total of one titration.
struct Total {
  std::string titration;  // its data file
  std::string component;
  double mmol = 0;
  double sd = 0;
};

struct MeasuredPoint {
  double volume_ml = 0;
  double ph = 0;
  double ph_calc = 0;  // NaN where the balances have no solution
  bool used = true;    // in the fit; drawn hollow when not
};

struct TitrationPlot {
  std::string name;  // the data file
  std::vector<MeasuredPoint> points;
  std::vector<double> curve_volume_ml, curve_ph;  // the calculated curve, dense
  std::size_t points_used = 0;
  double sigma_ph = 0;  // of its used points
};

struct SpeciesCurve {
  std::string name;
  std::vector<double> percent;  // per grid point; NaN where unsolved
};

struct DistributionPlot {
  std::string component;   // the per cent are of this component's total
  std::string conditions;  // the totals it was computed for, in words
  std::vector<double> ph;
  std::vector<SpeciesCurve> species;
};

struct ReportData {
  std::string title;
  std::string date;     // of the run, as the user's clock (or SOURCE_DATE_EPOCH) gives it
  std::string program;  // "eqfit 1.0"
  std::string job;      // the job file
  bool converged = false;
  int iterations = 0;
  std::string weights;  // "unit" or "slope"
  double sigma_ph = 0, chi2 = 0;
  std::size_t points_used = 0, points_total = 0;
  long degrees_of_freedom = 0;
  std::vector<Constant> constants;
  std::vector<Total> totals;
  std::vector<std::string> parameters;  // names, in the correlation's order
  std::vector<std::vector<double>> correlation;
  std::vector<TitrationPlot> titrations;
  DistributionPlot distribution;
};

std::string report_html(const ReportData& data);

// Decimals that show a value to about a tenth of its standard deviation (2 to 8; 4 without sd).
int decimals_for(double sd);

}  // namespace eq::report
