// records.h: fixed-column text records. A layout such as (1X,I2,F9.4) is parsed once into
// descriptors; write_list applies it to items (terminal carriage control or file records),
// read_list applies it to lines from the keyboard or a file.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <span>
#include <string_view>
#include <type_traits>

namespace rec {

enum class Kind : std::uint8_t {
  literal,   // 'text'
  blank,     // nX
  integer,   // Iw, Iw.m
  fixed,     // Fw.d
  exponent,  // Ew.d, Dw.d
  scale,     // kP
  text,      // Aw, A (width 0: the whole item)
  slash,     // /
  stay,      // \ : the record is not ended
  open,      // n(
  close,     // )
};

struct Descriptor {
  Kind kind = Kind::literal;
  std::int16_t repeat = 1;       // repeat count; for open the group count
  std::int16_t width = 0;        // field width; for blank the number of columns
  std::int16_t decimals = 0;     // Fw.d, Ew.d
  std::int16_t min_digits = -1;  // Iw.m, -1 when absent
  std::int16_t scale = 0;        // kP
  std::int16_t match = 0;        // index of the matching bracket of a group
  std::uint16_t lit_pos = 0;     // literal's characters in the source (quotes still doubled)
  std::uint16_t lit_len = 0;
};

constexpr int max_descriptors = 96;
// Bounds the work of one pass over a layout (repeat counts multiplied out).
constexpr long max_expanded = 65536;
// The widest field or skip a layout may name.
constexpr int max_width = 1024;

struct Layout {
  std::string_view source;
  std::array<Descriptor, max_descriptors> d{};
  int count = 0;
  int reversion = 0;  // where the layout starts again when items remain
  bool has_data = false;  // a data descriptor at or after the reversion point
  bool valid = false;
};

// Reached only when a layout written in the code does not parse; in a constant
// expression the call makes the build fail.
void layout_parse_failed(std::string_view source);

namespace detail {
constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr bool is_data(Kind k) {
  return k == Kind::integer || k == Kind::fixed || k == Kind::exponent || k == Kind::text;
}
}  // namespace detail

// Parses a layout written in parentheses. The text must outlive the layout (the
// literals point into it). An invalid layout has valid == false.
constexpr Layout parse_layout(std::string_view s) {
  using namespace detail;
  Layout L;
  L.source = s;
  std::size_t p = 0;
  auto skip_blanks = [&] {
    while (p < s.size() && s[p] == ' ') ++p;
  };
  auto number = [&](int& v) {
    bool any = false;
    v = 0;
    while (p < s.size() && is_digit(s[p])) {
      v = v < 3000 ? v * 10 + (s[p] - '0') : 30000;  // saturates: fits 16 bits, fails the bounds
      ++p;
      any = true;
    }
    return any;
  };
  int stack[16] = {};
  long expanded[17] = {};  // descriptors per nesting level, repeats multiplied out
  int depth = 0;
  int last_top_group = -1;
  skip_blanks();
  if (p >= s.size() || s[p] != '(') return L;
  ++p;
  bool closed = false;
  while (p < s.size()) {
    skip_blanks();
    if (p >= s.size()) return L;
    char c = s[p];
    if (c == ',') {
      ++p;
      continue;
    }
    if (L.count >= max_descriptors) return L;
    Descriptor D;
    bool negative = false;
    if (c == '-' || c == '+') {
      negative = c == '-';
      ++p;
    }
    int n = 0;
    bool has_n = number(n);
    skip_blanks();
    if (p >= s.size()) return L;
    c = upper(s[p]);
    if (negative && c != 'P') return L;
    if (c == ')') {
      if (has_n) return L;
      ++p;
      if (depth == 0) {
        closed = true;
        break;
      }
      D.kind = Kind::close;
      D.match = static_cast<std::int16_t>(stack[--depth]);
      expanded[depth] += expanded[depth + 1] * L.d[static_cast<std::size_t>(D.match)].repeat;
      if (expanded[depth] > max_expanded) return L;
      L.d[static_cast<std::size_t>(D.match)].match = static_cast<std::int16_t>(L.count);
      L.d[static_cast<std::size_t>(L.count++)] = D;
      continue;
    }
    if (c == '(') {
      ++p;
      if (depth >= 16) return L;
      D.kind = Kind::open;
      D.repeat = static_cast<std::int16_t>(has_n ? n : 1);
      if (D.repeat <= 0 || D.repeat > max_width) return L;
      if (depth == 0) last_top_group = L.count;
      stack[depth++] = L.count;
      expanded[depth] = 0;
      L.d[static_cast<std::size_t>(L.count++)] = D;
      continue;
    }
    if (c == '\'') {
      if (has_n) return L;
      ++p;
      std::size_t start = p;
      for (;;) {
        if (p >= s.size()) return L;
        if (s[p] == '\'') {
          if (p + 1 < s.size() && s[p + 1] == '\'') {
            p += 2;
            continue;
          }
          break;
        }
        ++p;
      }
      D.kind = Kind::literal;
      D.lit_pos = static_cast<std::uint16_t>(start);
      D.lit_len = static_cast<std::uint16_t>(p - start);
      ++p;
      L.d[static_cast<std::size_t>(L.count++)] = D;
      continue;
    }
    ++p;
    int w = 0, dd = 0;
    switch (c) {
      case 'X':
        D.kind = Kind::blank;
        D.width = static_cast<std::int16_t>(has_n ? n : 1);
        break;
      case '/':
        D.kind = Kind::slash;
        D.repeat = static_cast<std::int16_t>(has_n ? n : 1);
        break;
      case '\\':
        if (has_n) return L;
        D.kind = Kind::stay;
        break;
      case 'P':
        D.kind = Kind::scale;
        D.scale = static_cast<std::int16_t>(negative ? -n : n);
        break;
      case 'A':
        D.kind = Kind::text;
        D.repeat = static_cast<std::int16_t>(has_n ? n : 1);
        D.width = static_cast<std::int16_t>(number(w) ? w : 0);
        break;
      case 'I':
        D.kind = Kind::integer;
        D.repeat = static_cast<std::int16_t>(has_n ? n : 1);
        if (!number(w) || w == 0) return L;
        D.width = static_cast<std::int16_t>(w);
        if (p < s.size() && s[p] == '.') {
          ++p;
          if (!number(dd)) return L;
          D.min_digits = static_cast<std::int16_t>(dd);
        }
        break;
      case 'F':
      case 'E':
      case 'D':
        D.kind = c == 'F' ? Kind::fixed : Kind::exponent;
        D.repeat = static_cast<std::int16_t>(has_n ? n : 1);
        if (!number(w) || w == 0) return L;
        if (p >= s.size() || s[p] != '.') return L;
        ++p;
        if (!number(dd)) return L;
        D.width = static_cast<std::int16_t>(w);
        D.decimals = static_cast<std::int16_t>(dd);
        break;
      default:
        return L;
    }
    if (D.repeat <= 0 || D.repeat > max_width || D.width > max_width) return L;
    expanded[depth] += D.repeat;
    if (expanded[depth] > max_expanded) return L;
    L.d[static_cast<std::size_t>(L.count++)] = D;
  }
  if (!closed || depth != 0) return L;
  skip_blanks();
  if (p != s.size()) return L;
  L.reversion = last_top_group >= 0 ? last_top_group : 0;
  // Items left over start the layout again at the reversion point: without a data
  // descriptor there, that would never end.
  for (int k = L.reversion; k < L.count; ++k)
    if (is_data(L.d[static_cast<std::size_t>(k)].kind)) L.has_data = true;
  L.valid = true;
  return L;
}

// A layout written in the code: a malformed one stops the build.
consteval Layout layout(std::string_view s) {
  Layout L = parse_layout(s);
  if (!L.valid) layout_parse_failed(s);
  return L;
}

// ---- items written ----

struct Item {
  enum class Type : std::uint8_t { real, integer, text, alert };
  Type type = Type::real;
  double r = 0;
  long long i = 0;
  std::string_view s;
  char bytes[4] = {};  // an alert code's bytes, low byte first
  int alert_len = 0;

  constexpr Item() = default;  // a real 0
  constexpr Item(double v) : type(Type::real), r(v) {}
  constexpr Item(float v) : type(Type::real), r(static_cast<double>(v)) {}
  template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
  constexpr Item(T v) : type(Type::integer), i(static_cast<long long>(v)) {}
  constexpr Item(std::string_view v) : type(Type::text), s(v) {}
  constexpr Item(const char* v) : type(Type::text), s(v) {}
};

// The alert code printed at the head of a prompt: 7 rings the bell, 0 is silent.
inline Item alert16(std::int16_t code) {
  Item it(0.0);
  it.type = Item::Type::alert;
  auto u = static_cast<std::uint16_t>(code);
  it.bytes[0] = static_cast<char>(u & 0xff);
  it.bytes[1] = static_cast<char>(u >> 8);
  it.alert_len = 2;
  return it;
}
inline Item alert32(std::int32_t code) {
  Item it(0.0);
  it.type = Item::Type::alert;
  auto u = static_cast<std::uint32_t>(code);
  for (int k = 0; k < 4; ++k) it.bytes[k] = static_cast<char>((u >> (8 * k)) & 0xff);
  it.alert_len = 4;
  return it;
}

// ---- destinations and sources ----

// Where records go: the terminal (carriage control applies) or a text file.
struct Out {
  std::FILE* f = nullptr;
  bool terminal = false;
};

inline Out terminal_out() { return Out{stdout, true}; }
// Creates (empties) a file for records, written in place; false when it cannot be opened.
// The files of open_write, open_replace, open_append and open_read are files of
// sup::open_file or sup::open_replacement: every record written to them is checked (a failed
// write ends the run, naming the file) and a fatal end closes them.
bool open_write(Out& out, const char* path);
// A file for records that replaces `path` whole when it is closed (sup::open_replacement);
// with `sync` it is on the disk before it takes the name.
bool open_replace(Out& out, const char* path, bool sync = false);
// Opens a file for appending records; false when it cannot be opened.
bool open_append(Out& out, const char* path);
// Closes a file (the terminal stays open); a write that did not reach it ends the run.
void close(Out& out);

// Where records come from: the keyboard (standard input) or a text file.
struct In {
  std::FILE* f = nullptr;
  bool keyboard = false;
  long line_no = 0;  // lines consumed so far
};

inline In keyboard_in() { return In{stdin, true, 0}; }
bool open_read(In& in, const char* path);
void close(In& in);

enum class ReadStatus : std::uint8_t { ok, unreadable, end_of_input };

// ---- places read into ----

struct Target {
  enum class Type : std::uint8_t { real, real32, integer, text };
  Type type;
  void* p;
  int len;
  Target() : type(Type::text), p(nullptr), len(0) {}  // a text of no characters
  Target(double& v) : type(Type::real), p(&v), len(0) {}
  Target(float& v) : type(Type::real32), p(&v), len(0) {}
  Target(std::int32_t& v) : type(Type::integer), p(&v), len(0) {}
  Target(char* text, int n) : type(Type::text), p(text), len(n) {}
  template <std::size_t N>
  Target(char (&text)[N]) : type(Type::text), p(text), len(static_cast<int>(N)) {}
};

// A fixed-capacity list, for a record whose number of items (or places read into) depends on
// the data. Entries beyond the capacity are dropped: size it for the largest record.
template <typename T, std::size_t N>
struct List {
  std::array<T, N> v{};
  std::size_t n = 0;
  void add(const T& x) {
    if (n < N) v[n++] = x;
  }
  void clear() { n = 0; }
  std::span<const T> span() const { return {v.data(), n}; }
};
template <std::size_t N>
using ItemList = List<Item, N>;
template <std::size_t N>
using TargetList = List<Target, N>;

// ---- the operations ----

// Writes the items with the layout as one or more records.
void write_list(Out& out, const Layout& L, std::span<const Item> items);
inline void write_list(Out& out, const Layout& L, std::initializer_list<Item> items = {}) {
  write_list(out, L, std::span<const Item>(items.begin(), items.size()));
}

// Reads the items with the layout from one or more lines. The targets change only
// when the whole list was read. From the keyboard, standard output is flushed first.
ReadStatus read_list(In& in, const Layout& L, std::span<const Target> targets);
inline ReadStatus read_list(In& in, const Layout& L, std::initializer_list<Target> targets) {
  return read_list(in, L, std::span<const Target>(targets.begin(), targets.size()));
}

// Reads one line (without its line end) into buf, keeping at most cap bytes.
// Returns false at the end of input. From the keyboard, standard output and the files written
// in place are flushed first, so that every report is on the disk before the next question.
bool read_line(In& in, char* buf, int cap, int& len);

// The CR LF a record program writes to the terminal after its last record.
void finish_terminal();

// ---- conversions (pure, exposed for tests) ----

// Each writes exactly w characters to buf (w asterisks when the value does not fit).
void put_integer(char* buf, int w, int min_digits, long long v);
void put_fixed(char* buf, int w, int d, double v);
void put_exp(char* buf, int w, int d, int scale, double v);

// Scan a numeric field of w columns (blanks removed, all blank reads 0).
// d: implied decimals when no point is typed.
bool scan_real(const char* field, int w, int d, double& v);
bool scan_real32(const char* field, int w, int d, float& v);
bool scan_integer(const char* field, int w, std::int32_t& v);

}  // namespace rec
