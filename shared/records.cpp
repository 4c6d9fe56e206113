// records.cpp: writing and reading fixed-column records, and the field conversions.
#include "records.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "support.h"

namespace rec {

// The message prints the layout with %.*s and its size, since a string_view need not end in a NUL;
// abort follows so no half-parsed layout is ever used.
void layout_parse_failed(std::string_view source) {
  std::fprintf(stderr, "internal error: bad record layout %.*s\n", static_cast<int>(source.size()),
               source.data());
  std::abort();
}

namespace {

// Writer::room sends anything past this length to a sink, and read_line keeps at most this many
// bytes of a line.
constexpr int max_record = 4096;  // longer records are cut, never overrun
constexpr int max_targets = 256;

void fill_stars(char* buf, int w) { std::memset(buf, '*', static_cast<std::size_t>(w)); }

// Right-justifies text of length n in w columns, or w asterisks when it is too long.
void justify(char* buf, int w, const char* text, int n) {
  // For example 12345 in 3 columns gives "***", while 12 in 4 columns gives "  12".
  if (n > w) {
    fill_stars(buf, w);
    return;
  }
  std::memset(buf, ' ', static_cast<std::size_t>(w - n));
  std::memcpy(buf + (w - n), text, static_cast<std::size_t>(n));
}

}  // namespace

// The magnitude is taken in unsigned arithmetic, so the most negative long long is negated without
// overflow. Digits are collected in reverse, padded with zeros to min_digits, then copied out
// behind any sign. For example, v = -7, w = 4, m = 3 gives "-007". With min_digits 0 and v = 0 no
// digit is produced, so the field is all blanks; -1 means at least one digit.
void put_integer(char* buf, int w, int min_digits, long long v) {
  char digits[32];
  unsigned long long m = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  int n = 0;
  char rev[24];
  while (m > 0) {
    rev[n++] = static_cast<char>('0' + m % 10);
    m /= 10;
  }
  int want = min_digits >= 0 ? min_digits : 1;
  while (n < want && n < 20) rev[n++] = '0';
  int k = 0;
  if (v < 0) digits[k++] = '-';
  while (n > 0) digits[k++] = rev[--n];
  justify(buf, w, digits, k);
}

// Text of 400 or more characters (a huge value or many decimals) or a snprintf error yields
// asterisks instead of a cut number.
void put_fixed(char* buf, int w, int d, double v) {
  if (!std::isfinite(v)) {
    fill_stars(buf, w);
    return;
  }
  char text[400];
  int n = std::snprintf(text, sizeof text, "%.*f", d, v);
  if (n < 0 || n >= static_cast<int>(sizeof text)) {
    fill_stars(buf, w);
    return;
  }
  // "%.0f" prints no point, so one is appended: 12.0 in F4.0 becomes "12." and then "  12.".
  if (d == 0) text[n++] = '.';
  const char* start = text;
  // Example: -0.5 in F4.2 formats as "-0.50" (5 characters); moving the sign over the zero and
  // starting one later gives "-.50", which fits.
  if (n > w && d > 0) {
    // The zero before the point is written only when there is room for it.
    if (text[0] == '0' && text[1] == '.') {
      ++start;
      --n;
    } else if (text[0] == '-' && text[1] == '0' && text[2] == '.') {
      text[1] = '-';
      ++start;
      --n;
    }
  }
  justify(buf, w, start, n);
}

// The scale k sets how many digits stand before the point: k > 0 gives d+1 significant digits, k
// <= 0 gives d+k after k zeros. Example with E10.3 and 1234.56: k = 0 gives digits "123", exponent
// 4 and " 0.123E+04"; k = 1 gives "1.235E+03".
void put_exp(char* buf, int w, int d, int scale, double v) {
  if (!std::isfinite(v)) {
    fill_stars(buf, w);
    return;
  }
  const int k = scale;
  const int sig = k > 0 ? d + 1 : d + k;  // significant digits shown
  // k at or below -d leaves no digit, k above d+1 is out of range, and more than 60 digits would
  // not fit in digits; each gives asterisks.
  if (sig <= 0 || k > d + 1 || sig > 60) {
    fill_stars(buf, w);
    return;
  }
  char digits[80];
  int exponent = 0;  // value = 0.digits * 10^exponent
  if (v == 0) {
    std::memset(digits, '0', static_cast<std::size_t>(sig));
  } else {
    char text[120];
    std::snprintf(text, sizeof text, "%.*e", sig - 1, std::fabs(v));
    int n = 0;
    const char* q = text;
    for (; *q && *q != 'e'; ++q)
      if (*q != '.') digits[n++] = *q;
    // %e gives d.ddd times 10^e, and 0.dddd is that divided by 10, hence the +1.
    exponent = std::atoi(q + 1) + 1;
  }
  // The printed exponent is reduced by k because k digits were moved before the point.
  const int shown = v == 0 ? 0 : exponent - k;  // zero is written with the exponent 0
  char out[160];
  int n = 0;
  if (std::signbit(v)) out[n++] = '-';
  const int zero_at = n;
  if (k <= 0) {
    out[n++] = '0';
    out[n++] = '.';
    for (int z = 0; z < -k; ++z) out[n++] = '0';
    for (int z = 0; z < sig; ++z) out[n++] = digits[z];
  } else {
    for (int z = 0; z < k; ++z) out[n++] = digits[z];
    out[n++] = '.';
    for (int z = k; z < sig; ++z) out[n++] = digits[z];
  }
  // Exponents of 100 to 999 drop the letter to keep four characters, e.g. 1e150 with k = 0 becomes
  // "0.100+151"; larger ones give asterisks.
  int a = shown < 0 ? -shown : shown;
  if (a > 999) {
    fill_stars(buf, w);
    return;
  }
  if (a <= 99) {
    out[n++] = 'E';
    out[n++] = shown < 0 ? '-' : '+';
    out[n++] = static_cast<char>('0' + a / 10);
    out[n++] = static_cast<char>('0' + a % 10);
  } else {
    out[n++] = shown < 0 ? '-' : '+';
    out[n++] = static_cast<char>('0' + a / 100);
    out[n++] = static_cast<char>('0' + a / 10 % 10);
    out[n++] = static_cast<char>('0' + a % 10);
  }
  // Only the k <= 0 form has a leading zero; zero_at sits after any sign, so "-0.1E+01" becomes
  // "-.1E+01".
  if (n > w && k <= 0) {
    // Drop the optional zero before the point.
    std::memmove(out + zero_at, out + zero_at + 1, static_cast<std::size_t>(n - zero_at - 1));
    --n;
  }
  justify(buf, w, out, n);
}

namespace {

// Collects the field's characters without blanks; false when the field holds none.
int squeeze(const char* field, int w, char* out, int cap) {
  // Returns the count kept; characters past cap-1 are dropped and out is always NUL-terminated.
  int n = 0;
  for (int c = 0; c < w; ++c)
    if (field[c] != ' ' && n < cap - 1) out[n++] = field[c];
  out[n] = 0;
  return n;
}

// Turns a typed number into the decimal text "[-]digits e exp" for strtod/strtof.
// Returns false when the field cannot be read as a number.
bool normalise(const char* field, int w, int d, char* out, int cap, bool& all_blank) {
  // The result is the digits without the point followed by "e" and an exponent, so strtod sees a
  // plain integer scaled by a power of ten.
  char s[512];
  int n = squeeze(field, w, s, sizeof s);
  all_blank = n == 0;
  if (all_blank) return true;
  int p = 0;
  int k = 0;
  if (s[p] == '+' || s[p] == '-') {
    if (s[p] == '-') out[k++] = '-';
    ++p;
  }
  int ndigits = 0, after_point = 0;
  bool point = false;
  for (; p < n; ++p) {
    char c = s[p];
    if (c >= '0' && c <= '9') {
      if (k < cap - 16) out[k++] = c;
      if (point) ++after_point;
      ++ndigits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (ndigits == 0) return false;
  long expo = 0;
  if (p < n) {
    char c = s[p];
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd') ++p;
    else if (c != '+' && c != '-') return false;
    bool neg = false;
    if (p < n && (s[p] == '+' || s[p] == '-')) {
      neg = s[p] == '-';
      ++p;
    }
    if (p >= n) return false;
    for (; p < n; ++p) {
      if (s[p] < '0' || s[p] > '9') return false;
      // Exponent digits stop adding at 100000, keeping expo from overflowing; the conversion then
      // overflows or underflows on its own.
      if (expo < 100000) expo = expo * 10 + (s[p] - '0');
    }
    if (neg) expo = -expo;
  }
  // A typed point overrides d: "1.5E2" is digits 15 with expo 2-1, so "15e1" = 150. Without a
  // point d applies even with an exponent: "12345" in F7.2 gives "12345e-2" = 123.45, and "15E2"
  // with d = 2 gives 15.
  expo -= point ? after_point : d;
  std::snprintf(out + k, static_cast<std::size_t>(cap - k), "e%ld", expo);
  return true;
}

}  // namespace

namespace {

// Converts once from the typed decimal to the target's precision (strtod or strtof).
template <typename T, T (*convert)(const char*, char**)>
bool scan_to(const char* field, int w, int d, T& v) {
  char text[600];
  bool blank = false;
  if (!normalise(field, w, d, text, sizeof text, blank)) return false;
  T x = blank ? T(0) : convert(text, nullptr);
  // A result too large for T comes back infinite and marks the field unreadable; the destination
  // is untouched then.
  if (std::isinf(x)) return false;
  v = x;
  return true;
}

}  // namespace

bool scan_real(const char* field, int w, int d, double& v) {
  return scan_to<double, std::strtod>(field, w, d, v);
}

bool scan_real32(const char* field, int w, int d, float& v) {
  return scan_to<float, std::strtof>(field, w, d, v);
}

// The bound 2147483648 lets "-2147483648" pass the loop; the same magnitude without a minus is
// rejected after the sign is applied.
bool scan_integer(const char* field, int w, std::int32_t& v) {
  char s[512];
  int n = squeeze(field, w, s, sizeof s);
  if (n == 0) {
    v = 0;
    return true;
  }
  int p = 0;
  bool neg = false;
  if (s[p] == '+' || s[p] == '-') {
    neg = s[p] == '-';
    ++p;
  }
  if (p >= n) return false;
  long long m = 0;
  for (; p < n; ++p) {
    if (s[p] < '0' || s[p] > '9') return false;
    m = m * 10 + (s[p] - '0');
    if (m > 2147483648LL) return false;
  }
  if (neg) m = -m;
  if (m > 2147483647LL) return false;
  v = static_cast<std::int32_t>(m);
  return true;
}

// ---- files ----

bool open_write(Out& out, const char* path) {
  out.f = sup::open_file(path, "wb");
  out.terminal = false;
  return out.f != nullptr;
}

bool open_replace(Out& out, const char* path, bool sync) {
  out.f = sup::open_replacement(path, sync);
  out.terminal = false;
  return out.f != nullptr;
}

bool open_append(Out& out, const char* path) {
  out.f = sup::open_file(path, "ab");
  out.terminal = false;
  return out.f != nullptr;
}

// The terminal's stream is never closed, only forgotten.
void close(Out& out) {
  if (out.f && !out.terminal) sup::close_file(out.f);
  out.f = nullptr;
}

// line_no restarts at 0 for each file opened.
bool open_read(In& in, const char* path) {
  in.f = sup::open_file(path, "rb");
  in.keyboard = false;
  in.line_no = 0;
  return in.f != nullptr;
}

void close(In& in) {
  if (in.f && !in.keyboard) sup::close_file(in.f);
  in.f = nullptr;
}

// A line longer than cap is read to its end, but only its first cap bytes are kept. A last line
// without a line feed is still returned; an empty line returns true with len 0.
bool read_line(In& in, char* buf, int cap, int& len) {
  // Flushing before a keyboard read makes a prompt written without a line end visible before input
  // is awaited.
  if (in.keyboard) sup::flush_files();
  len = 0;
  if (!in.f) return false;
  int c = std::getc(in.f);
  if (c == EOF) return false;
  while (c != EOF && c != '\n') {
    if (len < cap) buf[len] = static_cast<char>(c);
    ++len;
    c = std::getc(in.f);
  }
  if (len > cap) len = cap;
  // Only the carriage return that stood before the line feed is dropped.
  if (len > 0 && buf[len - 1] == '\r' && (c == '\n' || c == EOF)) --len;
  ++in.line_no;
  return true;
}

void finish_terminal() {
  std::fputs("\r\n", stdout);
  std::fflush(stdout);
}

// ---- writing ----

namespace {

// On the terminal the first character is carriage control and the line movement is written before
// the text: '+' returns to the start of the same line, '0' skips a line, '1' emits a form feed,
// and anything else starts a new line. The stay flag is ignored there, since a record never ends
// with its own line feed.
void emit_record(Out& out, const char* rec, int len, bool stay) {
  if (!out.f) return;
  if (out.terminal) {
    char control = len > 0 ? rec[0] : ' ';
    switch (control) {
      case '+': std::fputs("\r", out.f); break;
      case '0': std::fputs("\r\n\r\n", out.f); break;
      case '1': std::fputs("\r\n\f\b \r", out.f); break;
      default: std::fputs("\r\n", out.f); break;
    }
    if (len > 1) std::fwrite(rec + 1, 1, static_cast<std::size_t>(len - 1), out.f);
  } else {
    if (len > 0) std::fwrite(rec, 1, static_cast<std::size_t>(len), out.f);
    if (!stay) std::fputs("\r\n", out.f);
    // A record that did not reach its file ends the run here, while errno still says why.
    if (std::ferror(out.f)) sup::write_failed(out.f);
  }
}

// One Writer serves one write_list call; the item index, the scale from kP and the stay flag carry
// across the records it emits.
struct Writer {
  Out& out;
  const Layout& L;
  std::span<const Item> items;
  std::size_t next = 0;
  char rec[max_record];
  int len = 0;
  int scale = 0;
  bool stay = false;
  bool stopped = false;

  // An overflowing field is written into the static sink and lost, so later fields still have
  // somewhere to go.
  char* room(int w) {
    static char sink[max_record];
    if (w < 0 || len + w > max_record) return sink;  // cut, never overrun
    char* p = rec + len;
    len += w;
    return p;
  }

  void end_record() {
    emit_record(out, rec, len, false);
    len = 0;
    stay = false;
  }

  // lit_len counts the doubled quotes of the source; each pair is written once, so 'it''s' prints
  // it's.
  void literal(const Descriptor& D) {
    std::string_view t = L.source.substr(D.lit_pos, D.lit_len);
    for (std::size_t q = 0; q < t.size(); ++q) {
      *room(1) = t[q];
      if (t[q] == '\'' && q + 1 < t.size() && t[q + 1] == '\'') ++q;
    }
  }

  // An item whose type does not suit the descriptor fills the field with asterisks; a text item in
  // F or E becomes NaN, which put_fixed and put_exp turn into asterisks.
  void field(const Descriptor& D, const Item& it) {
    const int w = D.width;
    switch (D.kind) {
      case Kind::integer:
        if (it.type == Item::Type::integer) put_integer(room(w), w, D.min_digits, it.i);
        else fill_stars(room(w), w);
        break;
      case Kind::fixed:
      case Kind::exponent: {
        double v = it.type == Item::Type::real      ? it.r
                   : it.type == Item::Type::integer ? static_cast<double>(it.i)
                                                    : std::nan("");
        if (D.kind == Kind::fixed) put_fixed(room(w), w, D.decimals, v);
        else put_exp(room(w), w, D.decimals, scale, v);
        break;
      }
      case Kind::text: {
        const char* s = nullptr;
        int n = 0;
        if (it.type == Item::Type::text) {
          s = it.s.data();
          n = static_cast<int>(it.s.size());
        } else if (it.type == Item::Type::alert) {
          s = it.bytes;
          n = it.alert_len;
        } else {
          fill_stars(room(w), w);
          break;
        }
        // A text wider than its field keeps its leftmost characters, unlike reading, which keeps
        // the rightmost.
        int ww = w == 0 ? n : w;
        char* p = room(ww);
        if (ww > n) {
          std::memset(p, ' ', static_cast<std::size_t>(ww - n));
          std::memcpy(p + (ww - n), s, static_cast<std::size_t>(n));
        } else {
          std::memcpy(p, s, static_cast<std::size_t>(ww));
        }
        break;
      }
      default: break;
    }
  }

  // Runs descriptors [begin, end); stops at the first data descriptor without an item.
  void run(int begin, int end) {
    for (int k = begin; k < end && !stopped; ++k) {
      const Descriptor& D = L.d[static_cast<std::size_t>(k)];
      switch (D.kind) {
        case Kind::open:
          // After the group's repeats k jumps to its close, and the loop's ++k steps past it.
          for (int r = 0; r < D.repeat && !stopped; ++r) run(k + 1, D.match);
          k = D.match;
          break;
        case Kind::close: break;
        case Kind::literal: literal(D); break;
        case Kind::blank: std::memset(room(D.width), ' ', static_cast<std::size_t>(D.width)); break;
        case Kind::scale: scale = D.scale; break;
        case Kind::slash:
          for (int r = 0; r < D.repeat; ++r) end_record();
          break;
        case Kind::stay: stay = true; break;
        default:
          for (int r = 0; r < D.repeat; ++r) {
            // Running out of items stops the whole pass, so literals after the last written field
            // up to the next data descriptor are still written, but nothing beyond.
            if (next >= items.size()) {
              stopped = true;
              return;
            }
            field(D, items[next++]);
          }
          break;
      }
    }
  }
};

}  // namespace

// Each reversion pass begins a new record; the final record is emitted even when empty, so a
// layout of literals alone with no items writes one record.
void write_list(Out& out, const Layout& L, std::span<const Item> items) {
  Writer w{out, L, items, 0, {}, 0, 0, false, false};
  w.run(0, L.count);
  while (!w.stopped && w.next < items.size() && L.has_data) {
    std::size_t before = w.next;
    w.end_record();
    w.run(L.reversion, L.count);
    if (w.next == before) break;  // nothing taken: the rest can never be written
  }
  // With a stay descriptor the last record gets no line end, so a prompt's answer can follow on
  // the same line.
  emit_record(out, w.rec, w.len, w.stay);
}

// ---- reading ----

namespace {

// Values are staged here so that the real targets change only after the whole list has been read.
struct Value {
  double r = 0;
  float f = 0;
  std::int32_t i = 0;
  int text_pos = 0;
};

// texts holds the staged text values back to back; text_used is the next free offset.
struct Reader {
  In& in;
  const Layout& L;
  std::span<const Target> targets;
  std::size_t next = 0;
  char line[max_record];
  int len = 0;
  int col = 0;
  ReadStatus status = ReadStatus::ok;
  bool stopped = false;
  Value vals[max_targets];
  char texts[max_record * 2];
  int text_used = 0;

  bool new_line() {
    if (!read_line(in, line, max_record, len)) {
      status = ReadStatus::end_of_input;
      stopped = true;
      return false;
    }
    col = 0;
    return true;
  }

  // The w columns from col, blank beyond the end of the line.
  void take(int w, char* out) {
    for (int c = 0; c < w; ++c) {
      int at = col + c;
      out[c] = at < len ? line[at] : ' ';
    }
    col += w;
  }

  void field(const Descriptor& D, const Target& t, Value& v) {
    static char buf[max_record];
    int w = D.width;
    // A with no width takes exactly as many columns as the target holds.
    if (D.kind == Kind::text && w == 0) w = t.len;
    if (w > max_record) w = max_record;
    take(w, buf);
    bool ok = true;
    switch (t.type) {
      case Target::Type::real:
        ok = D.kind == Kind::fixed || D.kind == Kind::exponent ? scan_real(buf, w, D.decimals, v.r)
             : D.kind == Kind::integer                          ? scan_real(buf, w, 0, v.r)
                                                                : false;
        break;
      case Target::Type::real32:
        ok = D.kind == Kind::fixed || D.kind == Kind::exponent ? scan_real32(buf, w, D.decimals, v.f)
             : D.kind == Kind::integer                          ? scan_real32(buf, w, 0, v.f)
                                                                : false;
        break;
      case Target::Type::integer: ok = D.kind == Kind::integer && scan_integer(buf, w, v.i); break;
      case Target::Type::text: {
        if (D.kind != Kind::text || text_used + t.len > static_cast<int>(sizeof texts)) {
          ok = false;
          break;
        }
        v.text_pos = text_used;
        char* dst = texts + text_used;
        text_used += t.len;
        // A field wider than the item keeps its rightmost characters; a narrower one is
        // padded with blanks.
        if (w >= t.len) std::memcpy(dst, buf + (w - t.len), static_cast<std::size_t>(t.len));
        else {
          std::memcpy(dst, buf, static_cast<std::size_t>(w));
          std::memset(dst + w, ' ', static_cast<std::size_t>(t.len - w));
        }
        break;
      }
    }
    if (!ok) {
      status = ReadStatus::unreadable;
      stopped = true;
    }
  }

  void run(int begin, int end) {
    for (int k = begin; k < end && !stopped; ++k) {
      const Descriptor& D = L.d[static_cast<std::size_t>(k)];
      switch (D.kind) {
        case Kind::open:
          for (int r = 0; r < D.repeat && !stopped; ++r) run(k + 1, D.match);
          k = D.match;
          break;
        // Literals are skipped by their source length; their text is not compared with the input.
        case Kind::blank: col += D.width; break;
        case Kind::literal: col += D.lit_len; break;
        case Kind::slash:
          // A slash reads the next line; at end of input the status becomes end_of_input and the
          // read stops.
          for (int r = 0; r < D.repeat && !stopped; ++r) new_line();
          break;
        case Kind::integer:
        case Kind::fixed:
        case Kind::exponent:
        case Kind::text:
          for (int r = 0; r < D.repeat && !stopped; ++r) {
            if (next >= targets.size()) {
              stopped = true;
              return;
            }
            field(D, targets[next], vals[next]);
            ++next;
          }
          break;
        default: break;
      }
    }
  }
};

}  // namespace

ReadStatus read_list(In& in, const Layout& L, std::span<const Target> targets) {
  // Too many targets for the staging array is refused before any line is consumed.
  if (targets.size() > static_cast<std::size_t>(max_targets)) return ReadStatus::unreadable;
  Reader r{in, L, targets, 0, {}, 0, 0, ReadStatus::ok, false, {}, {}, 0};
  // The first line is read before any descriptor, so an empty input returns end_of_input with no
  // target changed.
  if (!r.new_line()) return r.status;
  r.run(0, L.count);
  while (!r.stopped && r.next < targets.size() && L.has_data) {
    std::size_t before = r.next;
    if (!r.new_line()) break;
    r.run(L.reversion, L.count);
    // A pass over the reversion part that takes no target would repeat forever, so the list is
    // unreadable; writing in that case simply stops.
    if (r.next == before) return ReadStatus::unreadable;
  }
  if (r.status != ReadStatus::ok) return r.status;
  // Staged values are copied out only after every pass succeeded, keeping the all-or-nothing rule.
  for (std::size_t k = 0; k < targets.size(); ++k) {
    const Target& t = targets[k];
    const Value& v = r.vals[k];
    switch (t.type) {
      case Target::Type::real: *static_cast<double*>(t.p) = v.r; break;
      case Target::Type::real32: *static_cast<float*>(t.p) = v.f; break;
      case Target::Type::integer: *static_cast<std::int32_t*>(t.p) = v.i; break;
      case Target::Type::text:
        if (t.len > 0) std::memcpy(t.p, r.texts + v.text_pos, static_cast<std::size_t>(t.len));
        break;
    }
  }
  return ReadStatus::ok;
}

}  // namespace rec
