// classic_plots.cpp: charts of a stabfit RESULTS table and of a fracdist distribution.
#include "classic_plots.h"

#include <cmath>

namespace eqplot {

using eq::svg::Chart;
using eq::svg::Drawing;
using eq::svg::Series;

eq::svg::Drawing titration_drawing(const ResultsTable& t, const std::string& file) {
  Series measured, calc, resid;
  measured.name = "measured pH";
  measured.marker = eq::svg::Marker::circle;
  measured.color = eq::svg::palette_color(0);
  measured.hollow_name = "not computed by stabfit";
  calc.name = "calculated pH";
  calc.color = eq::svg::palette_color(1);
  calc.line_width = 1.5;
  resid.name = "measured - calculated";
  resid.marker = eq::svg::Marker::circle;
  resid.color = eq::svg::palette_color(0);
  resid.in_legend = false;
  for (const ResultsRow& r : t.rows) {
    measured.x.push_back(r.a_value);
    measured.y.push_back(r.ph);
    measured.hollow.push_back(!r.computed());
    // A point stabfit could not solve has no calculated pH and no residual: its 0.000 and
    // DIFF 0 are not numbers to draw.
    calc.x.push_back(r.a_value);
    calc.y.push_back(r.computed() ? r.ph_calc : std::nan(""));
    resid.x.push_back(r.a_value);
    resid.y.push_back(r.computed() ? r.diff : std::nan(""));
  }
  const std::string per = t.component1.empty() ? "component 1" : t.component1;
  Chart top;
  top.id = "titration";
  top.title = (t.title.empty() ? file : t.title);
  top.x.label = "a-value";
  top.x.unit = "mol base per mol " + per;
  top.y.label = "pH";
  top.series = {measured, calc};
  top.height = 380;
  Chart bottom;
  bottom.id = "residuals";
  bottom.title = "Residuals" + (t.sigma_ph_fit >= 0
                                    ? "   (SIGMA PH FIT " + eq::svg::fixed(t.sigma_ph_fit, 6) + ")"
                                    : std::string());
  bottom.x = top.x;
  bottom.y.label = "pH measured - calculated";
  bottom.y.symmetric = true;
  bottom.y.pad = 0.05;  // points at the largest residual stay off the frame
  bottom.y.target_ticks = 4;
  bottom.series = {resid};
  bottom.ref_lines.push_back({0, "#000000", 1, ""});
  bottom.legend = eq::svg::LegendPlace::none;
  bottom.height = 230;
  // Both charts get the same x range and left edge, so a point's residual sits under it.
  bottom.x.include = measured.x;
  const double margin =
      std::max(eq::svg::needed_left_margin(top), eq::svg::needed_left_margin(bottom));
  top.left_margin = bottom.left_margin = margin;
  Drawing d(top.width, top.height + bottom.height);
  d.add(top, 0, 0);
  d.add(bottom, 0, top.height);
  return d;
}

CurveChoice choose_curves(const Distribution& d, const std::optional<Model>& model,
                          std::size_t component, const std::string& model_file) {
  CurveChoice c;
  const std::size_t curves = d.percent.size();
  const Model* m = nullptr;
  if (model) {
    // Either the listed curves (every species and, from the grid on, as many solids as the
    // run was told of) or the plot file's own table must match the model.
    const std::size_t all = model->species.size();
    const bool fits = curves >= model->dissolved && curves <= all;
    if (!fits)
      throw FileError(model_file + ": the model lists " + std::to_string(model->dissolved) +
                      " species and " + std::to_string(all - model->dissolved) +
                      (all - model->dissolved == 1 ? " solid" : " solids") +
                      ", the distribution has " + std::to_string(curves) + " curves");
    if (!d.model.species.empty() && d.model.species.size() != curves)
      throw FileError(model_file + ": fracdist left species out of this plot file; the " +
                      std::to_string(curves) +
                      " curves cannot be matched with the model's species");
    m = &*model;
  } else if (!d.model.species.empty() && d.all_listed) {
    m = &d.model;
  }
  if (!m) {
    if (!d.model.species.empty())
      c.notes.push_back("fracdist left species out of this file: its " + std::to_string(curves) +
                        " curves are numbered, not named");
    else
      c.notes.push_back("no model file given: the curves are numbered, not named");
  }
  if (m && component > m->components.size())
    throw FileError("there is no component " + std::to_string(component) + " (the model has " +
                    std::to_string(m->components.size()) + ")");
  if (!m && component > 0) c.notes.push_back("no species known: --component is ignored");
  for (std::size_t j = 0; j < curves; ++j) {
    if (!m) {
      c.curves.push_back(j);
      c.names.push_back("curve " + std::to_string(j + 1));
      continue;
    }
    const ModelSpecies& s = m->species[j];
    const std::size_t proton = m->components.size() - 1;
    bool drawn = false;
    if (component > 0) {
      drawn = s.stoich[component - 1] > 0;
    } else {
      // Like fracdraw's default: the free proton and hydroxide are no distribution of anything.
      for (std::size_t k = 0; k < proton; ++k) drawn = drawn || s.stoich[k] > 0;
    }
    if (!drawn) continue;
    c.curves.push_back(j);
    c.names.push_back(formula(m->components, s.stoich) + (s.solid ? "(s)" : ""));
  }
  return c;
}

eq::svg::Drawing distribution_drawing(const Distribution& d, const CurveChoice& choice,
                                      const std::string& title) {
  Chart ch;
  ch.id = "distribution";
  ch.title = title;
  ch.x.label = "pH";
  ch.y.label = "species";
  ch.y.unit = "% of the denominator component";
  // The per cent axis is fixed like fracdraw's page; species above 100 % leave it at the top.
  ch.y.min = 0;
  ch.y.max = 100;
  ch.y.target_ticks = 5;
  ch.legend = eq::svg::LegendPlace::right;
  ch.height = 440;
  for (std::size_t i = 0; i < choice.curves.size(); ++i) {
    Series s;
    s.name = choice.names[i];
    s.x = d.ph;
    s.y = d.percent[choice.curves[i]];
    s.color = eq::svg::palette_color(i);
    s.dash = eq::svg::palette_dash(i);
    s.line_width = 1.6;
    s.label_at_max = true;
    s.subscript_digits = choice.names[i].rfind("curve ", 0) != 0;
    ch.series.push_back(std::move(s));
  }
  Drawing dr(ch.width, ch.height);
  dr.add(ch, 0, 0);
  return dr;
}

}  // namespace eqplot
