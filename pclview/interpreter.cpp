// interpreter.cpp: the printer's reading of the stream: control characters move the cursor,
// escape sequences are parsed by the PCL syntax rules, and the commands fracdraw sends
// (cursor position, rectangle size and fill, copies) are carried out.
#include "interpreter.h"

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstring>

#include "support.h"
#include "svg_page.h"

namespace pv {

namespace {

constexpr int esc = 27;
constexpr double max_value = 32767.0;  // the largest value a printer command takes

int next(State& st) {
  int c = std::getc(st.stream);
  if (c != EOF) ++st.offset;
  return c;
}

void unread(State& st, int c) {
  std::ungetc(c, st.stream);
  --st.offset;
}

void warn(State& st, long at, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
void warn(State& st, long at, const char* fmt, ...) {
  ++st.warnings;
  if (st.warnings > max_warnings) return;
  std::fprintf(stderr, "pclview: %s byte %ld: ", st.stream_name, at);
  va_list ap;
  va_start(ap, fmt);
  std::vfprintf(stderr, fmt, ap);
  va_end(ap);
  std::fputc('\n', stderr);
}

double clamp(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }

struct Value {
  double v = 0.0;
  bool sign = false;  // an explicit sign makes a cursor move relative
};

bool is_digit(int c) { return c >= '0' && c <= '9'; }

// Reads a value field (blanks around it are allowed, as fracdraw writes its numbers with
// them) and returns the byte after it, the parameter character, or EOF.
int read_value(State& st, Value& val) {
  int c = next(st);
  while (c == ' ') c = next(st);
  bool negative = false;
  if (c == '+' || c == '-') {
    val.sign = true;
    negative = c == '-';
    c = next(st);
    while (c == ' ') c = next(st);
  }
  double v = 0.0;
  double scale = 0.0;  // 0 before the point, then the weight of the next decimal
  while (is_digit(c) || (c == '.' && scale == 0.0)) {
    if (c == '.') {
      scale = 0.1;
    } else if (scale == 0.0) {
      if (v < 1e9) v = v * 10.0 + (c - '0');
    } else {
      v += (c - '0') * scale;
      scale /= 10.0;
    }
    c = next(st);
  }
  while (c == ' ') c = next(st);
  val.v = clamp(negative ? -v : v, -max_value, max_value);
  return c;
}

void skip_data(State& st, double count) {
  for (long n = static_cast<long>(count); n > 0; --n)
    if (next(st) == EOF) return;
}

// One command of a parameterised sequence: ESC, kind, group (0 if none), value, parameter
// (upper case). `at` is where its ESC stands in the stream. Of the unknown commands of one
// sequence only the first is named (`warned` is set then).
void execute(State& st, int kind, int group, int param, const Value& val, long at, bool& warned) {
  const char group_text[2] = {static_cast<char>(group), 0};
  if (param == 'W' || (kind == '&' && group == 'p' && param == 'X')) {
    // Data transfer: the value counts the bytes of data that follow the command.
    warn(st, at, "command ESC%c%s%gW skipped with its data", kind, group_text, val.v);
    skip_data(st, val.v);
    return;
  }
  if (kind == '*' && group == 'p' && (param == 'X' || param == 'Y')) {
    page_flush_text(st);
    if (param == 'X')
      st.x = clamp(val.sign ? st.x + val.v : val.v, 0.0, page_width);
    else
      st.y = clamp(val.sign ? st.y + val.v : val.v, 0.0, page_height);
    return;
  }
  if (kind == '*' && group == 'c' && (param == 'A' || param == 'B')) {
    if (val.v < 0.0) {
      warn(st, at, "negative rectangle size %g ignored", val.v);
      return;
    }
    (param == 'A' ? st.rect_w : st.rect_h) = val.v;
    return;
  }
  if (kind == '*' && group == 'c' && param == 'P') {
    if (val.v == 0.0)
      page_rect(st, st.x, st.y, st.rect_w, st.rect_h);
    else
      warn(st, at, "fill pattern %g is not drawn (only solid black is)", val.v);
    return;
  }
  if (kind == '&' && group == 'l' && param == 'X') {
    st.copies = std::lround(val.v);
    return;
  }
  if (!warned) warn(st, at, "unknown command ESC%c%s%g%c skipped", kind, group_text, val.v, param);
  warned = true;
}

void parameterised(State& st, int kind, long at) {
  int c = next(st);
  if (c == EOF) {
    warn(st, at, "the stream ends inside an escape sequence");
    return;
  }
  int group = 0;
  if (c >= 96 && c <= 126)
    group = c;
  else
    unread(st, c);
  bool warned = false;
  for (;;) {
    Value val;
    int p = read_value(st, val);
    if (p == EOF) {
      warn(st, at, "the stream ends inside an escape sequence");
      return;
    }
    if (p >= 96 && p <= 126) {  // a lower-case parameter: the sequence goes on
      execute(st, kind, group, p - 32, val, at, warned);
      continue;
    }
    if (p >= 64 && p <= 94) {  // the upper-case terminator
      execute(st, kind, group, p, val, at, warned);
      return;
    }
    // Anything else breaks the sequence off; that byte is read again as itself.
    warn(st, at, "escape sequence broken off by byte %d", p);
    unread(st, p);
    return;
  }
}

void escape(State& st) {
  const long at = st.offset;
  int c = next(st);
  if (c == EOF) {
    warn(st, at, "the stream ends inside an escape sequence");
  } else if (c >= 33 && c <= 47) {
    parameterised(st, c, at);
  } else if (c >= 48 && c <= 126) {
    warn(st, at, "unknown command ESC%c skipped", c);
  } else {
    warn(st, at, "ESC followed by byte %d is no command: the ESC is ignored", c);
    unread(st, c);
  }
}

void printable(State& st, int c) {
  // Without line wrap a printer drops the characters that fall beyond the right edge.
  if (st.x + char_width <= page_width) page_char(st, static_cast<unsigned char>(c));
  st.x = clamp(st.x + char_width, 0.0, page_width);
}

}  // namespace

void interpret(State& st) {
  for (;;) {
    int c = next(st);
    if (c == EOF) break;
    switch (c) {
      case esc: escape(st); break;
      case '\r': st.x = 0.0; break;
      case '\n': st.y = clamp(st.y + line_height, 0.0, page_height); break;
      case '\f':
        page_end(st, true);
        st.x = 0.0;
        st.y = first_baseline;
        break;
      case '\b': st.x = clamp(st.x - char_width, 0.0, page_width); break;
      case '\t':
        st.x = clamp((std::floor(st.x / tab_width) + 1.0) * tab_width, 0.0, page_width);
        break;
      case ' ': st.x = clamp(st.x + char_width, 0.0, page_width); break;
      default:
        // Other control bytes print nothing; 128 to 159 are control codes too.
        if ((c > ' ' && c < 127) || c >= 160) printable(st, c);
    }
  }
  if (std::ferror(st.stream)) {
    const int error = errno;
    page_end(st, false);  // what was read so far stays a well-formed page
    sup::fatal("cannot read %s after byte %ld: %s", st.stream_name, st.offset,
               std::strerror(error));
  }
  page_end(st, st.pages == 0);
  if (st.warnings > max_warnings)
    std::fprintf(stderr, "pclview: %s: %d warnings in all (the first %d shown)\n", st.stream_name,
                 st.warnings, max_warnings);
}

}  // namespace pv
