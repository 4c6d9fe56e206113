// labels.cpp: curve labels: where each goes, its letters and subscripts, its centring.
#include "labels.h"

#include <cmath>

#include "number_text.h"

namespace fd {

namespace {

// The point of curve j next to which its label goes: the last rising point below 100 %,
// or for a curve that only falls, a point on its way down.
int label_point(const State& st, int j) {
  auto P = [&](int i) { return static_cast<int>(st.pct[i][j]); };
  const int L = st.last_point;
  int q = 0;
  for (int i = 1; i <= L - 1; ++i)
    if (P(i - 1) < P(i) && P(i) < 1000) q = i;
  if (q <= 1) {
    if (P(2) > 0 && P(2) < 1000) {
      q = 2;
    } else {
      for (int i = 2; i <= L - 1; ++i) {
        if (P(i - 1) > P(i) && P(i) < 950) {
          q = i;
          break;
        }
      }
    }
  }
  return q;
}

// The letters and subscript commands of one label: 13 slots with subscripts fit.
struct LabelText {
  char text[max_components * 64];
  int len;
};

void append(LabelText& label, const char* s, int n) {
  for (int i = 0; i < n && label.len < static_cast<int>(sizeof label.text); ++i)
    label.text[label.len++] = s[i];
}

// Vertical position: ESC*p, the number text of y (with its blank or minus), Y.
void append_vertical(LabelText& label, float y) {
  char t[number_text_cap];
  int n = number_text(y, t);
  append(label, "\x1b*p", 3);
  append(label, t, n);
  append(label, "Y", 1);
}

}  // namespace

void write_labels(State& st) {
  const float s = st.dots_per_step;
  for (int j = 1; j <= st.listed_count; ++j) {
    if (!selected(st, j)) continue;
    int q = label_point(st, j);
    int pq = st.pct[q][j];
    float x = std::floor(static_cast<float>(q - 1) * s + 0.5f) + 300.0f + st.label_dx[j];
    float y = std::floor(graph_height * 300.0f) -
              std::floor(graph_height * 0.001f * static_cast<float>(pq) * 300.0f) + 300.0f +
              st.label_dy[j];
    if (pq > 900) {
      y = y + 40.0f + st.resolution;  // below a curve near the top
    } else {
      y = y - 20.0f;
    }
    if (pq <= 5) continue;

    // Solids are the last lines of both the curves and the species table. A curve without a
    // species line of its own (more curves than lines) gets the empty label of an all-zero line.
    int e = static_cast<float>(j) <= static_cast<float>(st.listed_count) - st.solid_count
                ? j
                : st.table_count - st.listed_count + j;
    if (e < 1 || e > st.table_count) e = 0;  // row 0 of the table is never read: all zeros
    LabelText label{};
    float width = 0.0f;
    for (int k = 1; k <= st.component_count; ++k) {
      int c = st.label_order[k];
      int v = st.stoich[e][c];
      if (v == 0) continue;
      if (2 * c - 1 <= st.label_len) append(label, st.label_letters + 2 * c - 2, 1);
      width = width + 1.0f;
      // A second letter beyond the end of the text counts but adds nothing.
      if (2 * c > st.label_len || st.label_letters[2 * c - 1] != ' ') {
        if (2 * c <= st.label_len) append(label, st.label_letters + 2 * c - 1, 1);
        width = width + 1.0f;
      }
      if (v == 1) continue;
      int d = v >= 0 && v <= 9 ? 1 : v <= -10 ? 3 : 2;
      char digits[number_text_cap];
      int n = number_text_tail(static_cast<float>(v), d, digits);
      append_vertical(label, y + 15.0f);
      append(label, digits, n);
      append_vertical(label, y);
      width = width + static_cast<float>(d);
    }

    const float qf = static_cast<float>(q), L = static_cast<float>(st.last_point);
    if (qf >= width && L - width > qf) x = x - std::floor(s * width / 2.0f);
    if (L - width < qf) x = x - std::floor(s * width);
    pcl::position(st.printer, y, x);
    pcl::bytes(st.printer, label.text, label.len);
  }
}

}  // namespace fd
