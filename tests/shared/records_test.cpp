// Record facility: the conformance table of record-cases.tsv, plus cases it does not cover.
#include "records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// ---- a small reader for the table's JSON cells ----

struct JsonValue {
  // key is set only for values read from a one-key object; plain list values leave it empty.
  char kind = 0;  // 'n' number, 's' string
  std::string key;
  std::string text;  // string contents, or the number as written
};

struct Json {
  const std::string& s;
  std::size_t p = 0;
  void ws() {
    while (p < s.size() && s[p] == ' ') ++p;
  }
  std::string str() {
    std::string out;
    ++p;  // opening quote
    while (p < s.size() && s[p] != '"') {
      if (s[p] == '\\') {
        ++p;
        char c = s[p++];
        if (c == 'u') {
          out += static_cast<char>(std::strtol(s.substr(p, 4).c_str(), nullptr, 16));
          p += 4;
        } else {
          out += c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
        }
      } else {
        out += s[p++];
      }
    }
    ++p;
    return out;
  }
  JsonValue value() {
    ws();
    JsonValue v;
    if (s[p] == '"') {
      v.kind = 's';
      v.text = str();
    } else {
      v.kind = 'n';
      // A number token runs up to a comma, bracket, brace or blank, and is kept as written for the
      // caller to convert.
      std::size_t q = p;
      while (q < s.size() && s[q] != ',' && s[q] != ']' && s[q] != '}' && s[q] != ' ') ++q;
      v.text = s.substr(p, q - p);
      p = q;
    }
    return v;
  }
  // A list of plain values or of one-key objects.
  std::vector<JsonValue> list() {
    std::vector<JsonValue> out;
    // Only blanks count as whitespace here, and commas between items are skipped one at a time.
    ws();
    ++p;  // [
    for (;;) {
      ws();
      if (s[p] == ']') break;
      if (s[p] == ',') {
        ++p;
        continue;
      }
      // An object is read as {"key": value} with exactly one key; that value is tagged with the
      // key.
      if (s[p] == '{') {
        ++p;
        ws();
        std::string key = str();
        ws();
        ++p;  // :
        JsonValue v = value();
        v.key = key;
        ws();
        ++p;  // }
        out.push_back(v);
      } else {
        out.push_back(value());
      }
    }
    return out;
  }
};

std::string unescape(const std::string& s) {
  std::string out;
  for (std::size_t p = 0; p < s.size(); ++p) {
    if (s[p] == '\\' && p + 1 < s.size() && s[p + 1] == 'x') {
      out += static_cast<char>(std::strtol(s.substr(p + 2, 2).c_str(), nullptr, 16));
      p += 3;
    } else if (s[p] == '\\' && p + 1 < s.size() && s[p + 1] == '\\') {
      out += '\\';
      ++p;
    } else {
      out += s[p];
    }
  }
  return out;
}

// Always yields at least one cell and keeps empty cells: "a\t\tb" gives "a", "" and "b". The last
// substr takes the rest of the line when find returns npos.
std::vector<std::string> split_tabs(const std::string& line) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    std::size_t t = line.find('\t', start);
    out.push_back(line.substr(start, t - start));
    if (t == std::string::npos) break;
    start = t + 1;
  }
  return out;
}

// Captures what write_list sends to a destination.
struct Capture {
  // open_memstream owns buf and size until the stream is flushed or closed.
  char* buf = nullptr;
  std::size_t size = 0;
  rec::Out out;
  explicit Capture(bool terminal) { out = rec::Out{open_memstream(&buf, &size), terminal}; }
  std::string take() {
    // Flushing first makes buf and size show everything written so far.
    std::fflush(out.f);
    return std::string(buf, size);
  }
  ~Capture() {
    // The stream is closed before its buffer is freed.
    std::fclose(out.f);
    std::free(buf);
  }
};

// Parses the layout, writes items in terminal or file mode, and returns the exact bytes produced.
std::string written(const char* layout, std::initializer_list<rec::Item> items, bool terminal) {
  rec::Layout L = rec::parse_layout(layout);
  EXPECT_TRUE(L.valid) << layout;
  Capture c(terminal);
  rec::write_list(c.out, L, items);
  return c.take();
}

// The data descriptors of a layout in the order they take items, groups repeated.
void expand(const rec::Layout& L, int begin, int end, int n, std::vector<char>& kinds,
            std::vector<int>& widths) {
  // Stops as soon as n data descriptors are collected. A group is expanded repeat times, and then
  // k jumps to its matching close so the loop steps past it. A descriptor that carries no data
  // yields kind 0 and adds nothing. Each data descriptor adds repeat entries, so 2I3 adds i, i.
  for (int k = begin; k < end && static_cast<int>(kinds.size()) < n; ++k) {
    const rec::Descriptor& D = L.d[static_cast<std::size_t>(k)];
    if (D.kind == rec::Kind::open) {
      for (int r = 0; r < D.repeat; ++r) expand(L, k + 1, D.match, n, kinds, widths);
      k = D.match;
      continue;
    }
    char kind = D.kind == rec::Kind::integer ? 'i' : D.kind == rec::Kind::text ? 'a'
                : (D.kind == rec::Kind::fixed || D.kind == rec::Kind::exponent) ? 'f' : 0;
    for (int r = 0; kind && r < D.repeat && static_cast<int>(kinds.size()) < n; ++r) {
      kinds.push_back(kind);
      widths.push_back(D.width);
    }
  }
}

// The first cell is "W" for a write row; any other value is a read row. Write rows hold items,
// terminal output and file output. Read rows hold a target count, input lines, and the expected
// values or ERROR.
TEST(RecordCases, EveryRowOfTheTable) {
  std::ifstream f(RECORD_CASES);
  ASSERT_TRUE(f) << RECORD_CASES;
  std::string line;
  int rows = 0;
  while (std::getline(f, line)) {
    if (line.empty() || line[0] == '#') continue;
    auto cell = split_tabs(line);
    ASSERT_GE(cell.size(), 5u) << line;
    const std::string& layout_text = cell[1];
    rec::Layout L = rec::parse_layout(layout_text);
    ASSERT_TRUE(L.valid) << layout_text;
    ++rows;
    if (cell[0] == "W") {
      Json j{cell[2]};
      std::vector<JsonValue> vals = j.list();
      std::vector<rec::Item> items;
      for (const JsonValue& v : vals) {
        // The keys f, i, alert16 and alert32 pick the item type. Any other key gets an empty text
        // item, which keeps items aligned index by index with vals.
        if (v.key == "f") items.emplace_back(std::strtod(v.text.c_str(), nullptr));
        else if (v.key == "i") items.emplace_back(std::strtoll(v.text.c_str(), nullptr, 10));
        else if (v.key == "alert16") items.push_back(rec::alert16(static_cast<std::int16_t>(std::atoi(v.text.c_str()))));
        else if (v.key == "alert32") items.push_back(rec::alert32(std::atoi(v.text.c_str())));
        else items.emplace_back(std::string_view(vals.back().text.data(), 0));
      }
      // Text items point into vals, which must stay put.
      for (std::size_t k = 0; k < vals.size(); ++k)
        if (vals[k].key == "a") items[k] = rec::Item(std::string_view(vals[k].text));
      // Every write row is checked twice: once in terminal mode against cell 3, once in file mode
      // against cell 4.
      for (bool terminal : {true, false}) {
        Capture c(terminal);
        rec::write_list(c.out, L, items);
        EXPECT_EQ(c.take(), unescape(cell[terminal ? 3 : 4]))
            << layout_text << (terminal ? " on the terminal" : " in a file");
      }
    } else {
      int n = std::atoi(cell[2].c_str());
      Json jl{cell[3]};
      std::string input;
      // Each listed string becomes one input line ending in a newline.
      for (const JsonValue& v : jl.list()) input += v.text + "\n";
      // The targets follow the data descriptors of the layout.
      std::vector<char> kinds;
      std::vector<int> widths;
      expand(L, 0, L.count, n, kinds, widths);
      ASSERT_EQ(static_cast<int>(kinds.size()), n) << layout_text;
      // Targets start at -99, or are filled with '?', so a value the read does not set stands out
      // in the comparison.
      std::vector<double> reals(kinds.size(), -99.0);
      std::vector<std::int32_t> ints(kinds.size(), -99);
      std::vector<std::string> texts(kinds.size());
      std::vector<rec::Target> targets;
      for (std::size_t k = 0; k < kinds.size(); ++k) {
        if (kinds[k] == 'f') targets.emplace_back(reals[k]);
        else if (kinds[k] == 'i') targets.emplace_back(ints[k]);
        else {
          texts[k].assign(static_cast<std::size_t>(widths[k]), '?');
          // The target points into texts[k], which is never resized afterwards.
          targets.emplace_back(texts[k].data(), static_cast<int>(texts[k].size()));
        }
      }
      // The stream reads input's own buffer, which stays alive until fclose.
      FILE* src = fmemopen(input.data(), input.size(), "r");
      rec::In in{src, false, 0};
      rec::ReadStatus st = rec::read_list(in, L, targets);
      std::fclose(src);
      // ERROR rows check only the status; no target values are compared.
      if (cell[4] == "ERROR") {
        EXPECT_EQ(st, rec::ReadStatus::unreadable) << layout_text << " " << cell[3];
        continue;
      }
      ASSERT_EQ(st, rec::ReadStatus::ok) << layout_text << " " << cell[3];
      Json jv{cell[4]};
      std::vector<JsonValue> want = jv.list();
      ASSERT_EQ(want.size(), kinds.size());
      for (std::size_t k = 0; k < kinds.size(); ++k) {
        if (kinds[k] == 'f') {
          EXPECT_EQ(reals[k], std::strtod(want[k].text.c_str(), nullptr)) << layout_text << " " << cell[3];
        } else if (kinds[k] == 'i') {
          EXPECT_EQ(ints[k], std::atoi(want[k].text.c_str())) << layout_text << " " << cell[3];
        } else {
          EXPECT_EQ(texts[k], want[k].text) << layout_text << " " << cell[3];
        }
      }
    }
  }
  // More than 70 rows confirms the table file was found and read through.
  EXPECT_GT(rows, 70);
}

TEST(Layout, RejectsMalformedLayouts) {
  for (const char* bad : {"", "1X", "(1X", "(I)", "(F8)", "(F8.)", "('open)", "(Q5)", "((1X)", "(1X))",
                          "(999(999(999X)))", "(0(I2))", "(5000X)", "(A99999999999)"})  // too much work for one pass
    EXPECT_FALSE(rec::parse_layout(bad).valid) << bad;
}

TEST(Write, ReversionToAGroupWithoutFieldsEnds) {
  // Left-over items cannot be written by 8(8X): the output stops instead of looping.
  EXPECT_EQ(written("(2X,I1,8(8X))", {1, 2}, false), std::string("  1") + std::string(64, ' ') + "\r\n");
}

TEST(Write, ScaleFactorStaysInForceAfterReversion) {
  // The first character of a record started by reversion is its carriage control.
  EXPECT_EQ(written("(' P=',I3,1P,2X,(3E11.4))", {1, 1.0, 2.0, 3.0, 0.5}, false),
            " P=  1   1.0000E+00 2.0000E+00 3.0000E+00\r\n 5.0000E-01\r\n");
}

TEST(Write, ExponentEdges) {
  const struct {
    const char* layout;
    double v;
    const char* out;
  } cases[] = {
      {"(E10.3)", std::nan(""), "**********"},
      {"(E12.3)", 1e-310, "   0.100-309"},         // three-digit exponent drops the letter
      {"(1P,E12.3)", 9.9996, "   1.000E+01"},      // rounding carries into the exponent
      {"(E10.4)", -0.00201, "-.2010E-02"},         // the optional zero goes first
      {"(E9.4)", -0.00201, "*********"},
      {"(1P,E11.2)", 0.0, "   0.00E+00"},      // zero has exponent 0 whatever the scale
  };
  // Every case is written in file mode, so each expected field is followed by CR LF.
  for (const auto& c : cases) EXPECT_EQ(written(c.layout, {c.v}, false), std::string(c.out) + "\r\n") << c.layout;
}

TEST(Write, DoubledQuoteInLiteralIsOneQuote) {
  EXPECT_EQ(written("(' DON''T')", {}, false), " DON'T\r\n");
}

// Fields are two columns wide: "1 " and "2" come from the first line, then reversion starts a new
// record and reads "3" from the second. line_no counts the 2 lines consumed, and a further read
// finds no input.
TEST(Read, ReversionReadsFurtherLines) {
  const char text[] = "1 2\n3\n";
  FILE* src = fmemopen(const_cast<char*>(text), sizeof text - 1, "r");
  rec::In in{src, false, 0};
  std::int32_t a = 0, b = 0, c = 0;
  static constexpr rec::Layout L = rec::layout("(2I2)");
  EXPECT_EQ(rec::read_list(in, L, {a, b, c}), rec::ReadStatus::ok);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 3);
  EXPECT_EQ(in.line_no, 2);
  EXPECT_EQ(rec::read_list(in, L, {a}), rec::ReadStatus::end_of_input);
  std::fclose(src);
}

// The first field alone would read as 1.5, yet x keeps 7 because the second field cannot be read.
TEST(Read, UnreadableAnswerChangesNothing) {
  const char text[] = "  1.5  abc\n";
  FILE* src = fmemopen(const_cast<char*>(text), sizeof text - 1, "r");
  rec::In in{src, false, 0};
  double x = 7, y = 8;
  static constexpr rec::Layout L = rec::layout("(2F5.2)");
  EXPECT_EQ(rec::read_list(in, L, {x, y}), rec::ReadStatus::unreadable);
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 8);
  std::fclose(src);
}

// d is the number of implied decimals for a field without a point: "-7" with d=2 reads as -0.07.
TEST(Read, Fields) {
  const struct {
    const char* field;
    int d;
    bool ok;
    double v;
  } cases[] = {
      {"1e999", 0, false, 0},      // too large to hold
      {"1e-999", 0, true, 0},      // underflows to zero
      {"1.5d2", 0, true, 150},     // D exponent
      {"1.5e", 0, false, 0},       // exponent without digits
      {"1.5+", 0, false, 0},
      {"1\t5", 0, false, 0},       // a tab is no blank
      {"+.5", 0, true, 0.5},
      {"12.3.4", 0, false, 0},
      {"-7", 2, true, -0.07},
  };
  for (const auto& c : cases) {
    // v starts at -1 and is compared only when the scan succeeds.
    double v = -1;
    EXPECT_EQ(rec::scan_real(c.field, static_cast<int>(std::string(c.field).size()), c.d, v), c.ok) << c.field;
    if (c.ok) {
      EXPECT_EQ(v, c.v) << c.field;
    }
  }
  float f = 0;
  EXPECT_TRUE(rec::scan_real32("0.1", 3, 0, f));
  EXPECT_EQ(f, 0.1f);  // rounded once from the decimal
  // 1e39 is beyond the range of float, so the 32-bit scan rejects it.
  EXPECT_FALSE(rec::scan_real32("1e39", 4, 0, f));
  std::int32_t i = 0;
  // 2147483648 is one above the int32 maximum, while the negative value is exactly the minimum,
  // spelled -2147483647 - 1.
  EXPECT_FALSE(rec::scan_integer("2147483648", 10, i));
  EXPECT_TRUE(rec::scan_integer("-2147483648", 11, i));
  EXPECT_EQ(i, -2147483647 - 1);
}

TEST(Read, LineEnds) {
  // CR LF and a lone LF end a line, and a lone CR stays in the text. The unterminated last line is
  // still returned, and only the read after it fails.
  const char text[] = "AB\r\nC\rD\nlast";
  FILE* src = fmemopen(const_cast<char*>(text), sizeof text - 1, "r");
  rec::In in{src, false, 0};
  char buf[16];
  int len = 0;
  ASSERT_TRUE(rec::read_line(in, buf, sizeof buf, len));
  EXPECT_EQ(std::string(buf, static_cast<std::size_t>(len)), "AB");
  ASSERT_TRUE(rec::read_line(in, buf, sizeof buf, len));
  EXPECT_EQ(std::string(buf, static_cast<std::size_t>(len)), "C\rD");  // a lone CR is a character
  ASSERT_TRUE(rec::read_line(in, buf, sizeof buf, len));
  EXPECT_EQ(std::string(buf, static_cast<std::size_t>(len)), "last");
  EXPECT_FALSE(rec::read_line(in, buf, sizeof buf, len));
  std::fclose(src);
}

}  // namespace
