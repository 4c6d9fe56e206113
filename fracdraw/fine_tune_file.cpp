// fine_tune_file.cpp: the fine-tune file reader and the label corrections it sets.
#include "fine_tune_file.h"

#include <cmath>
#include <cstdio>

#include "console.h"

namespace fd {

// Echoes the triple on the terminal, then stores the corrections in printer dots at 300 per inch,
// rounded down: x = 0.5 inch gives 150 dots.
void set_correction(State& st, int j, float x, float y) {
  put_item(static_cast<float>(j));
  put_item(x);
  put_item(y);
  end_line();
  st.label_dx[j] = std::floor(x * 300.0f);
  st.label_dy[j] = std::floor(y * 300.0f);
}

// Each pass reads one triple. An end of file is a normal end only before the first number of a
// triple. A species number of 0 also ends the reading at once, so its two corrections are never
// read.
bool read_fine_tune(State& st, DataFile& file, FileError& err) {
  for (;;) {
    float v[3];
    long line = 0;
    char bad[41];
    for (int n = 0; n < 3; ++n) {
      switch (next_number(file, v[n], line, bad)) {
        case ItemStatus::ok: break;
        case ItemStatus::end_of_file:
          if (n == 0) return true;
          std::snprintf(err.text, sizeof err.text, "the file ends after line %ld, within a triple",
                        line);
          return false;
        case ItemStatus::not_a_number:
          std::snprintf(err.text, sizeof err.text, "line %ld: \"%s\" is not a number", line, bad);
          return false;
      }
      if (n == 0 && v[0] == 0.0f) return true;
      // The species number must be whole and at least 1, so 2.5 or -3 is refused here.
      if (n == 0 && !(std::nearbyint(v[0]) == v[0] && v[0] >= 1.0f &&
                      v[0] <= static_cast<float>(max_species_number))) {
        std::snprintf(err.text, sizeof err.text,
                      "line %ld: species number %g is not one of 1 to %d", line,
                      static_cast<double>(v[0]), max_species_number);
        return false;
      }
    }
    // The check above made v[0] whole and in range, so the cast gives an exact table index.
    set_correction(st, static_cast<int>(v[0]), v[1], v[2]);
  }
}

}  // namespace fd
