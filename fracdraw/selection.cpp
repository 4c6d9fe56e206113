// selection.cpp: the species list, the species selection and the label corrections.
#include "selection.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "console.h"
#include "data_file.h"
#include "fine_tune_file.h"
#include "number_text.h"
#include "support.h"

namespace fd {

namespace {

bool whole(float v) { return std::nearbyint(v) == v; }

// Asks for a species number until it is 0 or names a place of the selection and correction
// tables (1 to 100).
int ask_species_number(const char* question) {
  for (;;) {
    float s = ask_number(question);
    if (whole(s) && s >= 0.0f && s <= static_cast<float>(max_species_number))
      return static_cast<int>(s);
    redo_from_start();
  }
}

void list_species(const State& st) {
  end_line();
  for (int i = 1; i <= st.table_count; ++i) {
    put_item(static_cast<float>(i));
    tab(7);
    put_item(st.log_beta[i]);
    tab(20);
    for (int k = 1; k <= st.component_count; ++k) put_item(static_cast<float>(st.stoich[i][k]));
    end_line();
  }
}

// The free hydrogen ion and the hydroxide ion: only the last component, with 1 or -1.
bool hydrogen_or_hydroxide(const State& st, int i) {
  int last = st.component_count;
  if (last < 1) return false;
  for (int k = 1; k < last; ++k)
    if (st.stoich[i][k] != 0) return false;
  return st.stoich[i][last] == 1 || st.stoich[i][last] == -1;
}

// Any number is taken: one that is not a component of the file (above the count, negative, not
// whole) is in no species line, so it unmarks nothing.
void select_by_components(State& st) {
  static const char question[] = "PRINT SPECIES BY PRESENCE OF COMPONENT NUMBER (NSP=)";
  bool marked_all = false;
  for (;;) {
    float c = ask_number(question);
    if (c == 0.0f) return;
    if (!marked_all) {
      for (int i = 1; i <= st.table_count; ++i) st.skip[i] = static_cast<float>(i);
      marked_all = true;
    }
    if (!whole(c) || c < 1.0f || c > static_cast<float>(st.component_count)) continue;
    int k = static_cast<int>(c);
    for (int i = 1; i <= st.table_count; ++i)
      if (st.stoich[i][k] != 0) st.skip[i] = 0.0f;
  }
}

void corrections_from_file(State& st, const char* name) {
  DataFile file;
  if (!open_data(file, name))
    sup::fatal("cannot open the fine-tune file %s: %s", name, std::strerror(errno));
  FileError err;
  bool ok = read_fine_tune(st, file, err);
  close_data(file);
  if (!ok) sup::fatal("fine-tune file %s: %s", name, err.text);
}

}  // namespace

void select_species(State& st) {
  list_species(st);
  char answer[text_cap + 1];
  int len = ask_text("HOW MANY SPECIES NOT PLOTTED ([-]N, 0 plots all,RETURN skips H and OH)",
                     answer, text_cap);
  if (len > 0) {
    double n = leading_value(answer, len);
    if (n < 0.0) {
      n = -n;
      st.only_marked = 1.0f;
    }
    for (double k = 1.0; k <= n; k += 1.0) {
      int s = ask_species_number("");
      st.skip[s] = static_cast<float>(s);
    }
    return;
  }
  for (int i = 1; i <= st.table_count; ++i)
    if (hydrogen_or_hydroxide(st, i)) st.skip[i] = static_cast<float>(i);
  select_by_components(st);
}

void correct_labels(State& st) {
  end_line();
  put_line("FINE-TUNE ADJUST LABEL POSITIONS");
  if (st.labels_on == 'N') return;
  char name[text_cap + 1];
  bool too_long = false;
  int len = 0;
  for (;;) {
    len = ask_text("Fine-Tune Data FileName", name, text_cap, &too_long);
    if (!too_long) break;
    redo_from_start();
  }
  if (len > 0) {
    corrections_from_file(st, name);
    return;
  }
  for (;;) {
    int j = ask_species_number("Label Number of Species to Reposition (RETURN quits)");
    if (j == 0) return;
    float x = ask_number(" X-Correction in inches");
    float y = ask_number(" Y-Correction in inches");
    set_correction(st, j, x, y);
  }
}

}  // namespace fd
