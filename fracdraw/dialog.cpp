// dialog.cpp: the settings questions and the label order dialog.
#include "dialog.h"

#include <cmath>
#include <cstring>

#include "console.h"

namespace fd {

namespace {

// Asks a text until it fits cap characters.
int ask_fitting_text(const char* question, char* answer, int cap) {
  for (;;) {
    bool too_long = false;
    int len = ask_text(question, answer, cap, &too_long);
    if (!too_long) return len;
    redo_from_start();
  }
}

bool letters_are(const State& st, const char* text) {
  return std::strcmp(st.label_letters, text) == 0;
}

// Characters from..to (from 1) of the label letters, as far as the text reaches.
void put_letters(const State& st, int from, int to) {
  if (from < 1) from = 1;
  if (to > st.label_len) to = st.label_len;
  if (from <= to) put(st.label_letters + from - 1, to - from + 1);
}

int slot_count(const State& st) { return (st.label_len + 1) / 2; }

void order_dialog(State& st) {
  put("CHANGE ORDERING FOR COMPONENT LABEL  ");
  put(st.label_letters);
  put("  Current order:");
  end_line();
  int m = slot_count(st);
  for (int p = 1; p <= m; ++p) {
    put_item(static_cast<float>(p));
    put_letters(st, 2 * st.label_order[p] - 1, st.label_len);
    end_line();
  }
  put_line("To change:enter number        To keep:RETURN");
  for (int s = 1; s <= m; ++s) {
    for (;;) {
      put_letters(st, 2 * s - 1, 2 * s);
      float q = ask_number("new order");
      if (q == 0.0f) {
        if (s == 1) return;
        put_line("zeroes not allowed");
        continue;
      }
      if (q > static_cast<float>(m)) {
        put_line("too large");
        continue;
      }
      // A negative or broken position names no place in the label: nothing changes.
      if (q > 0.0f && std::nearbyint(q) == q) st.label_order[static_cast<int>(q)] = s;
      break;
    }
  }
}

}  // namespace

void order_from_letters(State& st) {
  for (int k = 1; k <= max_components; ++k) st.label_order[k] = k;
  int* order = st.label_order;
  if (letters_are(st, "L M H")) {
    order[1] = 2, order[2] = 3, order[3] = 1;
  } else if (letters_are(st, "M L H")) {
    order[1] = 1, order[2] = 3, order[3] = 2;
  } else if (letters_are(st, "L H")) {
    order[1] = 2, order[2] = 1;
  } else if (st.label_len > 5) {
    // The last slot comes second and the slot labelled M first; the two exchanges may
    // collide (the order dialog can repair that).
    int n = (st.label_len + 1) / 2;
    order[2] = n;
    order[n] = 2;
    for (int s = 1; s <= 7 && 2 * s <= st.label_len; ++s) {
      if (st.label_letters[2 * s - 2] == 'M' && st.label_letters[2 * s - 1] == ' ') {
        order[1] = s;
        order[s] = 1;
      }
    }
  }
}

void ask_settings(State& st) {
  for (;;) {
    st.resolution = ask_number("resolution sd? (default=2)");
    if (st.resolution == 0.0f) st.resolution = 2.0f;
    if (st.resolution >= 1.0f) break;
    // Below one dot the steps of a steep curve would not advance.
    redo_from_start();
  }
  for (;;) {
    st.density = ask_number("density den? (default=1)");
    if (st.density == 0.0f) st.density = 1.0f;
    if (std::fabs(st.density) < 1000.0f) break;
    redo_from_start();
  }
  if (ask_fitting_text("FILENAME=? (default=FOR007.DAT)", st.plot_file_name, text_cap) == 0)
    std::strcpy(st.plot_file_name, "FOR007.DAT");

  // One slot per component at most: a longer text has no place in the order table.
  st.label_len = ask_fitting_text("LMH$ label:    (default=L M H)    M L H   or   L H",
                                  st.label_letters, max_label_letters);
  if (st.label_len == 0) {
    std::strcpy(st.label_letters, "L M H");
    st.label_len = 5;
  }
  order_from_letters(st);

  char answer[text_cap + 1];
  ask_text("Labels on curves? (DEFAULT=Yes)", answer, text_cap);
  st.labels_on = answer[0] == 'n' ? 'N' : answer[0];

  order_dialog(st);

  for (;;) {
    float n = std::nearbyint(ask_number("Number of Copies? (DEFAULT=1)"));
    if (n >= -32768.0f && n <= 32767.0f) {  // a 16-bit count
      st.copies = static_cast<std::int16_t>(n <= 0.0f ? 1.0f : n);
      break;
    }
    redo_from_start();
  }
}

}  // namespace fd
