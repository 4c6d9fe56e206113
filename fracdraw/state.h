// state.h: the one program state of fracdraw (settings, plot file contents, selection, page).
#pragma once

#include <cstdint>

#include "pcl.h"

namespace fd {

// Capacities. Tables count from 1; row 0 of pct is point 0 of the plot file.
constexpr int max_lines = 99;  // species lines of the table, and curves
constexpr int max_components = 13;
constexpr int max_point = 120;                         // points 0..120 held from the plot file
constexpr int max_drawn_point = 100;                   // curves are drawn over points 0..100
constexpr int max_species_number = 100;                // selection and correction tables
constexpr int max_label_letters = 2 * max_components;  // one 2-character slot per component
constexpr int text_cap = 255;                          // title, names, typed answers kept as text

// The page geometry: inches, and dots at 300 per inch.
constexpr float graph_width = 6.0f;
constexpr float graph_height = 4.0f;
constexpr float line_width = 0.02f;
constexpr float graph_top = 300.0f;
constexpr float graph_left = 300.0f;

struct State {
  // Settings from the dialog.
  float resolution;  // height in dots of the rectangles of a flat curve
  float density;     // dots added to both sides of every curve rectangle
  char plot_file_name[text_cap + 1];
  char label_letters[max_label_letters + 1];  // slot k is characters 2k-1 and 2k
  int label_len;
  int label_order[max_components + 1];  // [position] = slot written there
  char labels_on;                       // 'N': no curve labels
  std::int16_t copies;
  float start_time;  // seconds since midnight when printing started

  // The plot file.
  char title[text_cap + 1];
  int title_len;
  float ph_initial, ph_final, ph_step;
  int listed_count;  // curves per point block
  int table_count;   // species and solids in the species table
  int component_count;
  std::int16_t pct[max_point + 1][max_lines + 1];  // tenths of a per cent, [point][curve]
  int last_point;
  float ph_range;       // whole pH units spanned by the x axis
  float dots_per_step;  // horizontal dots from one point to the next
  float log_beta[max_lines + 1];
  std::int16_t stoich[max_lines + 1][max_components + 1];
  float component_total[max_components + 1];
  char component_name[max_components + 1][text_cap + 1];
  float solid_count;

  // Selection and label corrections, indexed by curve (species) number.
  float skip[max_species_number + 1];  // j when curve j is marked
  float only_marked;                   // 1: the marked curves are the only ones drawn
  float label_dx[max_species_number + 1], label_dy[max_species_number + 1];  // dots

  // The page.
  float sent_w, sent_h;  // the rectangle size last sent by the curves
  float max_percent[max_lines + 1], max_ph[max_lines + 1];

  pcl::Port printer;
};

// Whether curve j is drawn (and labelled) under the selection.
inline bool selected(const State& st, int j) {
  float mark = st.skip[j];
  return st.only_marked == 1.0f ? mark == static_cast<float>(j) : mark != static_cast<float>(j);
}

}  // namespace fd
