// classic_plots.h: the pictures eqplot draws from the classic programs' files: a stabfit fit
// (measured and calculated pH against the a-value, residuals under it) and a fracdist species
// distribution.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "classic_files.h"
#include "svg_plot.h"

namespace eqplot {

// The fit of one RESULTS table; `file` names the report in the title.
eq::svg::Drawing titration_drawing(const ResultsTable& table, const std::string& file);

// Which curves of a distribution are drawn, with which names.
struct CurveChoice {
  std::vector<std::size_t> curves;  // indexes into Distribution::percent
  std::vector<std::string> names;   // formulas, or "curve k" where species are unknown
  std::vector<std::string> notes;   // what the reader should know (printed as warnings)
};

// `model`: a model file given by the user (its formulas win over the plot file's own table);
// `component`: 1-based, draws only the species that hold it (0: every species that holds a
// component other than the proton). Throws FileError when the model does not fit the file.
CurveChoice choose_curves(const Distribution& d, const std::optional<Model>& model,
                          std::size_t component, const std::string& model_file);

eq::svg::Drawing distribution_drawing(const Distribution& d, const CurveChoice& choice,
                                      const std::string& title);

}  // namespace eqplot
