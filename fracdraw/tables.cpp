// tables.cpp: the component and species tables, the maximum percentages, the total time.
#include "tables.h"

#include <cmath>

#include "clock.h"
#include "console.h"
#include "number_text.h"

namespace fd {

namespace {

// Formats v as a picture of the given width and decimals and sends the n bytes it fills straight
// to the printer.
void send_picture(State& st, float v, int width, int decimals) {
  char t[picture_cap];
  int n = picture(v, width, decimals, t);
  pcl::bytes(st.printer, t, n);
}

void component_table(State& st) {
  pcl::Port& p = st.printer;
  // 4 inches at 300 dots give 1200, so y = 1200 + 300 + 245 = 1745, the species table's top row;
  // x0 = 1500 sits right of the species columns, which end by 825 + 50 × 13 = 1475.
  float y = std::floor(graph_height * 300.0f) + 300.0f + 245.0f;
  const float x0 = 300.0f + 1200.0f;
  pcl::position(p, y, x0);
  pcl::text(p, "Component  Concentration");
  pcl::line_end(p);
  pcl::position(p, y, x0);  // the underscores are printed over the heading
  pcl::text(p, "_________  _____________");
  pcl::line_end(p);
  for (int k = 1; k <= st.component_count; ++k) {
    y = y + 50.0f;
    pcl::position(p, y, x0);
    pcl::text(p, st.component_name[k]);
    pcl::position(p, y, x0 + 300.0f);
    pcl::item(p, st.component_total[k]);
  }
}

// The largest value of each curve (after the foot corrections) and the pH of the first
// point where it is reached.
void maximum_percentages(State& st) {
  put_line("WAIT, COMPUTING MAXIMUM PERCENTAGES");
  for (int j = 1; j <= st.listed_count; ++j) {
    // max starts at 0 and the test is strict, so the first highest point wins, and a curve never
    // above zero keeps at = -1 and pH 0; values 0, 5, 7, 7 give 0.7 % at point 2, pH = 2 × step +
    // initial.
    int max = 0, at = -1;
    for (int i = 0; i <= st.last_point; ++i) {
      if (st.pct[i][j] > max) {
        max = st.pct[i][j];
        at = i;
      }
    }
    st.max_percent[j] = static_cast<float>(max) / 10.0f;
    st.max_ph[j] = at == -1 ? 0.0f : static_cast<float>(at) * st.ph_step + st.ph_initial;
  }
}

void species_table(State& st) {
  pcl::Port& p = st.printer;
  const float top = 1745.0f;
  pcl::position(p, top, 150.0f);
  pcl::text(p, " N");
  pcl::position(p, top, 225.0f);
  pcl::text(p, " Log(Beta)");
  pcl::position(p, top, 500.0f);
  pcl::text(p, " Max %");
  pcl::position(p, top, 675.0f);
  pcl::text(p, " at pH");
  float x = 825.0f;
  for (int k = 1; k <= st.component_count; ++k) {
    x = x + 50.0f;
    pcl::position(p, top, x);
    // Slot k is characters 2k-1 and 2k, clipped to label_len: with 5 letters, slot 3 is character
    // 5 alone and slot 4 sends nothing.
    int from = 2 * k - 1, to = 2 * k < st.label_len ? 2 * k : st.label_len;
    if (from <= to) pcl::bytes(p, st.label_letters + from - 1, to - from + 1);
  }

  pcl::position(p, top, 150.0f);
  pcl::text(p, "___");
  pcl::position(p, top, 225.0f);
  pcl::text(p, " _________");
  pcl::position(p, top, 500.0f);
  pcl::text(p, " _____");
  pcl::position(p, top, 675.0f);
  pcl::text(p, " _____");
  x = 825.0f;
  // The count is label_len / 2 + 1: 4 letters give 3 underscores, and 5 letters give 3.5, so the
  // loop also stops after 3.
  const float underlines = static_cast<float>(st.label_len) / 2.0f + 1.0f;
  for (int i = 1; static_cast<float>(i) <= underlines; ++i) {
    x = x + 50.0f;
    pcl::position(p, top, x);
    pcl::text(p, "_ ");
  }

  float y = top + 10.0f;
  pcl::position(p, y, 150.0f);
  for (int j = 1; j <= st.table_count; ++j) {
    y = y + 50.0f;
    if (j == 24) {  // rows from 24 on continue at the top of a new page
      pcl::form_feed(p);
      y = 300.0f;
    }
    pcl::position(p, y, 150.0f);
    send_picture(st, static_cast<float>(j), 2, 0);
    pcl::position(p, y, 225.0f);
    send_picture(st, st.log_beta[j], 8, 2);
    pcl::position(p, y, 500.0f);
    send_picture(st, st.max_percent[j], 6, 1);
    pcl::position(p, y, 675.0f);
    send_picture(st, st.max_ph[j], 6, 1);
    x = 800.0f;
    for (int k = 1; k <= st.component_count; ++k) {
      x = x + 50.0f;
      pcl::position(p, y, x);
      int v = st.stoich[j][k];
      // A value of -10 or less needs a third character, so its picture is one wider.
      send_picture(st, static_cast<float>(v), v <= -10 ? 3 : 2, 0);
    }
  }
}

}  // namespace

// maximum_percentages must run before species_table, which prints the max_percent and max_ph it
// fills.
void print_tables(State& st) {
  component_table(st);
  maximum_percentages(st);
  species_table(st);

  sup::Stamp t = sup::now();
  char date[11], time[9];
  date_text(t, date);
  time_text(t, time);
  put("TOTAL TIME WAS ");
  put_item(elapsed_minutes(st.start_time, seconds_since_midnight(t)));
  put("MINUTES. RESOLUTION FACTOR SD=");
  put_item(st.resolution);
  put("  ");
  put(time);
  put(" ");
  put(date);
  pcl::form_feed(st.printer);
}

}  // namespace fd
