// page.cpp: the start and end of the page, the title, the box and the curves.
#include "page.h"

#include <cmath>
#include <cstring>

#include "clock.h"
#include "console.h"
#include "number_text.h"
#include "support.h"

namespace fd {

namespace {

float int_part(float v) { return std::floor(v); }

const float line_dots = int_part(line_width * 300.0f);  // 6
const float tick_dots = int_part(37.5f);                // 37

void send(State& st, const char* text, int len) { pcl::bytes(st.printer, text, len); }
void send(State& st, const char* text) { pcl::text(st.printer, text); }

// Draws the rectangle of the current size at (y, x).
void dot(State& st, float y, float x) {
  pcl::position(st.printer, y, x);
  pcl::fill(st.printer);
}

void percentage_scale(State& st) {
  pcl::Port& p = st.printer;
  for (int i = 0; i <= 10; ++i) {
    float fi = static_cast<float>(i);
    float y = int_part(fi * graph_height * 300.0f / 10.0f) + 300.0f;
    dot(st, y, 300.0f);
    char number[number_text_cap];
    int n = number_text_tail(100.0f - 10.0f * fi, 3, number);
    if (std::strcmp(number, " 0") == 0) {  // the bottom number lines up under the others
      std::strcpy(number, "  0");
      n = 3;
    }
    pcl::position(p, y + 15.0f, 300.0f - 120.0f);
    send(st, number, n);
  }
}

void ph_scale(State& st) {
  pcl::Port& p = st.printer;
  pcl::rect_size(p, line_dots, tick_dots);
  for (float i = 0.0f; i <= st.ph_range; i = i + 1.0f) {
    float y = int_part(graph_height * 300.0f) - tick_dots + 300.0f;
    float x = int_part(graph_width * i * 300.0f / st.ph_range) + 300.0f;
    dot(st, y, x);
    char number[number_text_cap];
    int n = number_text_tail(int_part(i + st.ph_initial), 3, number);
    y = y + 90.0f;
    x = x - 42.0f;
    pcl::position(p, y, x);
    if (n > 2) {  // two digits fit; the position is moved for them
      std::memmove(number, number + n - 2, 3);
      n = 2;
      x = x + 20.0f;
      pcl::position(p, y, x);
    }
    send(st, number, n);
  }
}

}  // namespace

void start_page(State& st) {
  sup::Stamp t = sup::now();
  char date[11], time[9];
  date_text(t, date);
  time_text(t, time);
  send(st, date);
  send(st, "    ");  // the time starts in column 15
  send(st, time);
  pcl::line_end(st.printer);
  st.start_time = seconds_since_midnight(sup::now());
  pcl::copies(st.printer, static_cast<float>(st.copies));
}

void send_title(State& st) {
  pcl::position(st.printer, graph_top - int_part(75.0f), graph_left + 30.0f);
  send(st, st.title, st.title_len);
}

void draw_box(State& st) {
  pcl::Port& p = st.printer;
  pcl::rect_size(p, int_part(graph_width * 300.0f) + line_dots, line_dots);
  dot(st, graph_top, graph_left);  // top edge
  pcl::vertical(p, graph_height * 300.0f + 300.0f);
  pcl::fill(p);  // bottom edge
  pcl::position(p, line_dots + 300.0f, 300.0f);
  pcl::rect_size(p, line_dots, graph_height * 300.0f);
  pcl::fill(p);  // left edge
  pcl::horizontal(p, graph_width * 300.0f + 300.0f);
  pcl::fill(p);  // right edge
  pcl::position(p, 300.0f, 300.0f);
  pcl::rect_size(p, tick_dots, line_dots);
  percentage_scale(st);
  ph_scale(st);
  pcl::position(p, int_part(graph_height * 300.0f / 2.0f) + 300.0f, 300.0f - 150.0f);
  send(st, "%");
  pcl::position(p, int_part(graph_height * 300.0f) + 300.0f + 120.0f,
                int_part(graph_width * 300.0f / 2.0f - 120.0f) + 300.0f);
  send(st, "-LOG[H");  // minus log [H+], the plus raised
  pcl::raise(p);
  send(st, "+");
  pcl::lower(p);
  send(st, "]");
}

void draw_curves(State& st) {
  pcl::Port& p = st.printer;
  pcl::rect_size(p, 2.0f, 3.0f);
  const float s = st.dots_per_step;
  for (int j = 1; j <= st.listed_count; ++j) {
    if (!selected(st, j)) continue;
    char time[9];
    time_text(sup::now(), time);
    put("SPECIES BEING PRINTED");
    put_item(static_cast<float>(j));
    put("TIME=");
    put(time);
    end_line();
    float carry = 0.0f;
    for (int i = 0; i <= st.last_point - 1; ++i) {
      put_item(static_cast<float>(i));
      end_line();
      // Foot correction: a curve leaving or reaching 0 starts from the bottom edge.
      std::int16_t& here = st.pct[i][j];
      std::int16_t& next = st.pct[i + 1][j];
      if (here == 0 && next > 0) here = 1;
      if (here > 1 && next == 0) next = 1;
      int a = here, b = next;
      // Nothing at 0, and nothing along the top edge at 100 % and above.
      if (!((a >= 1 && a <= 999) || (a > 999 && b <= 999))) continue;

      float y1 = static_cast<float>(a) * 300.0f;  // tenths of a per cent times 300
      float y2 = static_cast<float>(b) * 300.0f;
      float rise = std::fabs(y2 - y1) * graph_height / 1000.0f;  // dots up or down
      float w, h;
      if (rise == 0.0f) {
        h = st.resolution;
        w = s;
      } else if (rise / s < 1.0f) {
        h = st.resolution;
        w = int_part(st.resolution * s / rise);
        if (w > s) w = s;  // never wider than one step
      } else {
        w = int_part(st.resolution);
        h = int_part(std::fabs(y2 - y1) * graph_height / (s * 1000.0f) * st.resolution + 0.5f);
        if (h < st.resolution) h = st.resolution;
      }
      w = w + st.density;
      h = h + st.density;
      if (w != st.sent_w || h != st.sent_h) {
        pcl::rect_size(p, w, h);
        st.sent_w = w;
        st.sent_h = h;
      }

      float step = w - st.density;
      float d = carry;
      while (d <= s - 1.0f) {
        float y_value = y1 + (y2 - y1) * d / s;
        float y = int_part(graph_height * 300.0f) -
                  int_part(graph_height * 0.001f * y_value + 0.5f) + 300.0f;
        if (y >= 300.0f) dot(st, y, int_part(s * static_cast<float>(i) + 0.5f) + 300.0f + d);
        float further = d + step;
        if (!(further > d)) break;  // cannot happen with a resolution of 1 or more; never loop
        d = further;
      }
      carry = d - s;  // the overshoot carried into the next segment
    }
  }
}

void end_page(State& st) {
  pcl::form_feed(st.printer);
  pcl::line_end(st.printer);
}

}  // namespace fd
