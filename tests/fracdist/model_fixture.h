// model_fixture.h: a fracdist state loaded from model text, its files silenced, for tests
// that look at the computed concentrations directly.
#pragma once

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "fracdist.h"

namespace fdtest {

struct Loaded {
  std::unique_ptr<fd::State> st = std::make_unique<fd::State>();
  fd::State& operator*() { return *st; }
};

// Reads the model as the program would, with `solids` solubility-product lines, every
// entry listed and percentages of component 1; nothing is written anywhere.
inline Loaded load_model(const std::string& text, int solids = 0) {
  Loaded m;
  fd::State& st = *m.st;
  std::FILE* f = std::tmpfile();
  std::fputs(text.c_str(), f);
  std::rewind(f);
  st.model.f = f;
  std::snprintf(st.model_path, sizeof st.model_path, "%s", "model");
  fd::read_title(st);
  fd::read_components_and_species(st);
  st.solid_count = solids;
  fd::read_solid_lines(st);
  std::fclose(f);
  st.model.f = nullptr;
  for (int j = 1; j <= st.species_count + st.solid_count; ++j) st.listed[j] = true;
  st.listed_count = st.species_count + st.solid_count;
  st.denominator = 1;
  for (fd::Unit* u : {&st.report, &st.plot, &st.percent, &st.concentration}) u->opened = true;
  return m;
}

// One species or solid line: log beta and one coefficient per component.
inline std::string entry(double log_beta, std::initializer_list<int> coefficients) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%8.4f", log_beta);
  std::string s = buf;
  for (int c : coefficients) {
    std::snprintf(buf, sizeof buf, " 1%3d", c);
    s += buf;
  }
  return s + "\n";
}

// One component line: name and millimoles.
inline std::string component(const char* name, double mmol) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%-8s%8.5f\n", name, mmol);
  return buf;
}

// Computes the point at pH as the grid would.
inline void at_ph(fd::State& st, double ph) {
  st.ph = ph;
  fd::compute_point(st);
}

inline double percent(const fd::State& st, int j) {
  return std::fabs(st.species_conc[j] * st.percent_factor);
}

}  // namespace fdtest
