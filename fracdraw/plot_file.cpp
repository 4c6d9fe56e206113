// plot_file.cpp: the plot file reader.
#include "plot_file.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "console.h"

namespace fd {

namespace {

// The format attribute lets the compiler check each call's arguments against its format. Because
// fail always returns false, callers can return its result directly.
bool fail(FileError& err, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
bool fail(FileError& err, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(err.text, sizeof err.text, fmt, ap);
  va_end(ap);
  return false;
}

// The next number of the file; `what` says where it belongs, for the message.
bool number(DataFile& file, float& v, long& line, const char* what, FileError& err) {
  // Holds the bad item, cut to 40 characters, plus its terminating zero.
  char bad[41];
  switch (next_number(file, v, line, bad)) {
    case ItemStatus::ok: return true;
    case ItemStatus::end_of_file:
      return fail(err, "the file ends after line %ld, in %s", line, what);
    case ItemStatus::not_a_number:
      return fail(err, "line %ld: \"%s\" in %s is not a number", line, bad, what);
  }
  // Reached only for a status outside the three that the switch handles.
  return false;
}

// Whole means nearbyint leaves the value unchanged; NaN fails because it never compares equal.
bool whole(float v) { return std::nearbyint(v) == v; }

// A value kept in a 16-bit table: rounded to nearest, ties to even.
bool to_int16(float v, std::int16_t& out) {
  // A value outside -32768..32767, or NaN, leaves out unchanged and gives false. Ties go to even:
  // 2.5 becomes 2 and 3.5 becomes 4.
  float r = std::nearbyint(v);
  if (!(r >= -32768.0f && r <= 32767.0f)) return false;
  out = static_cast<std::int16_t>(r);
  return true;
}

}  // namespace

// The title is the first line of the file, whole. A failure there is either a line longer than
// text_cap or an empty file.
bool read_title(State& st, DataFile& file, FileError& err) {
  bool too_long = false;
  if (!first_line(file, st.title, text_cap, st.title_len, too_long)) {
    if (too_long) return fail(err, "line 1: the title is longer than %d characters", text_cap);
    return fail(err, "the file is empty");
  }
  put(st.title, st.title_len);
  end_line();
  return true;
}

// Each group is echoed before it is checked, so the terminal also shows values that are refused.
bool read_grid_and_counts(State& st, DataFile& file, FileError& err) {
  long line = 0;
  if (!number(file, st.ph_initial, line, "the grid line", err) ||
      !number(file, st.ph_final, line, "the grid line", err) ||
      !number(file, st.ph_step, line, "the grid line", err))
    return false;
  // The line of the third grid number is kept for the grid messages, because line moves on while
  // the counts are read.
  long grid_line = line;
  put_item(st.ph_initial);
  put_item(st.ph_final);
  put_item(st.ph_step);
  end_line();

  float counts[3];
  for (float& c : counts)
    if (!number(file, c, line, "the counts line", err)) return false;
  for (float c : counts) put_item(c);
  end_line();
  for (float c : counts)
    if (!whole(c) || c < 0.0f)
      return fail(err, "line %ld: the counts must be whole numbers, not negative", line);
  if (counts[0] > static_cast<float>(max_lines))
    return fail(err, "line %ld: more than %d curves per point", line, max_lines);
  if (counts[1] > static_cast<float>(max_lines))
    return fail(err, "line %ld: more than %d species lines", line, max_lines);
  if (counts[2] > static_cast<float>(max_components))
    return fail(err, "line %ld: more than %d components", line, max_components);
  st.listed_count = static_cast<int>(counts[0]);
  st.table_count = static_cast<int>(counts[1]);
  st.component_count = static_cast<int>(counts[2]);

  // The range counts whole pH units, rounded down: 2.0 to 12.5 gives 10. Any value that is not at
  // least 1, including NaN, is refused.
  st.ph_range = std::floor(st.ph_final - st.ph_initial);
  if (!(st.ph_range >= 1.0f))
    return fail(err, "line %ld: the pH range of the grid (from %g to %g) is less than one unit",
                grid_line, static_cast<double>(st.ph_initial), static_cast<double>(st.ph_final));
  // One tick per unit: a range wider than the graph in dots cannot be drawn (nor counted).
  if (st.ph_range > graph_width * 300.0f)
    return fail(err, "line %ld: the pH range of the grid (from %g to %g) is wider than %g units",
                grid_line, static_cast<double>(st.ph_initial), static_cast<double>(st.ph_final),
                static_cast<double>(graph_width * 300.0f));
  // This is the dots per pH unit times the step, rounded half up; a step too small for one dot is
  // refused.
  st.dots_per_step = std::floor(graph_width * 300.0f / st.ph_range * st.ph_step + 0.5f);
  if (!(st.dots_per_step >= 1.0f))
    return fail(err, "line %ld: the pH step of the grid (%g) is too small to give one dot per step",
                grid_line, static_cast<double>(st.ph_step));
  return true;
}

// Points run from 0 to max_point, each holding listed_count values. Any negative value is the end
// mark.
bool read_points(State& st, DataFile& file, FileError& err) {
  long line = 0;
  char what[48];
  for (int i = 0; i <= max_point; ++i) {
    put_item(static_cast<float>(i));
    end_line();
    std::snprintf(what, sizeof what, "the values of point %d", i);
    for (int j = 1; j <= st.listed_count; ++j) {
      float v = 0.0f;
      if (!number(file, v, line, what, err)) return false;
      // The end mark, also inside a block: files whose counts line came out one short put it
      // there. The values of that block already read stay, beyond the last point.
      if (v < 0.0f) {
        // An end mark met while reading point 5 means points 0 to 4 were read, so last_point is 4,
        // capped at max_drawn_point.
        st.last_point = i - 1 < max_drawn_point ? i - 1 : max_drawn_point;
        return true;
      }
      // Values above 32767 are clipped so that to_int16 cannot fail on them; negative values never
      // reach this line.
      if (v > 32767.0f) v = 32767.0f;
      to_int16(v, st.pct[i][j]);
    }
  }
  // A full grid of points 0 to 120 is followed by its end mark; more points do not fit.
  float v = 0.0f;
  // After a full grid, the next number must be the negative end mark.
  if (!number(file, v, line, "the end mark after point 120", err)) return false;
  if (!(v < 0.0f))
    return fail(err, "line %ld: more than %d points (no end mark after point %d)", line,
                max_point + 1, max_point);
  st.last_point = max_drawn_point;
  return true;
}

// Species lines come first, then one line per component, then the solid count, all read in that
// order.
bool read_tables(State& st, DataFile& file, FileError& err) {
  long line = 0;
  char what[48];
  for (int i = 1; i <= st.table_count; ++i) {
    std::snprintf(what, sizeof what, "species line %d", i);
    // The first item of each species line is read only to move past it.
    float number_unused = 0.0f;
    if (!number(file, number_unused, line, what, err) ||
        !number(file, st.log_beta[i], line, what, err))
      return false;
    for (int k = 1; k <= st.component_count; ++k) {
      float v = 0.0f;
      if (!number(file, v, line, what, err)) return false;
      if (!to_int16(v, st.stoich[i][k]))
        return fail(err, "line %ld: coefficient %g in %s is out of range", line,
                    static_cast<double>(v), what);
    }
  }
  for (int k = 1; k <= st.component_count; ++k) {
    std::snprintf(what, sizeof what, "component line %d", k);
    if (!number(file, st.component_total[k], line, what, err)) return false;
    int len = 0;
    // The component name is the rest of the line that holds its total.
    if (!rest_of_line(file, st.component_name[k], text_cap, len))
      return fail(err, "line %ld: the name in %s is longer than %d characters", line, what,
                  text_cap);
  }
  // The solid count is stored as read, as a float, with no check that it is whole.
  return number(file, st.solid_count, line, "the solid count", err);
}

}  // namespace fd
