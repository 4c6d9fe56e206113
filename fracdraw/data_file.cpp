// data_file.cpp: items and lines of the plot and fine-tune files.
#include "data_file.h"

#include <cstring>

#include "number_text.h"
#include "support.h"

namespace fd {

namespace {

bool separator(int c) { return c == ' ' || c == '\t' || c == ',' || c == '\n' || c == '\r'; }

int get(DataFile& file) {
  int c = std::getc(file.f);
  if (c == '\n') ++file.line;
  if (c != EOF) file.last = c;
  return c;
}

void unget(DataFile& file, int c) {
  if (c == EOF) return;
  if (c == '\n') --file.line;
  std::ungetc(c, file.f);
}

// Reads to the end of the line; the text (without CR LF or LF) goes to out up to cap
// characters. Returns false when the text was longer than cap.
bool read_to_line_end(DataFile& file, int c, char* out, int cap, int& len) {
  len = 0;
  bool fits = true;
  while (c != EOF && c != '\n') {
    if (c == '\r') {
      int next = std::getc(file.f);
      if (next == '\n' || next == EOF) {
        if (next != EOF) std::ungetc(next, file.f);  // not yet counted as a line end
        break;
      }
      std::ungetc(next, file.f);
    }
    if (len < cap) {
      out[len++] = static_cast<char>(c);
    } else {
      fits = false;
    }
    c = get(file);
  }
  out[len] = 0;
  return fits;
}

}  // namespace

bool open_data(DataFile& file, const char* path) {
  file.f = sup::open_file(path, "rb");
  file.line = 1;
  return file.f != nullptr;
}

void close_data(DataFile& file) {
  if (file.f) sup::close_file(file.f);
  file.f = nullptr;
}

ItemStatus next_number(DataFile& file, float& v, long& line, char bad[41]) {
  int c = get(file);
  while (c != EOF && separator(c)) c = get(file);
  line = file.line;
  if (c == EOF) {
    if (file.last == '\n') --line;  // the last line of the file, not the empty one after it
    return ItemStatus::end_of_file;
  }
  constexpr int cap = 64;
  char item[cap];
  int len = 0;
  bool fits = true;
  while (c != EOF && !separator(c)) {
    if (len < cap) {
      item[len++] = static_cast<char>(c);
    } else {
      fits = false;
    }
    c = get(file);
  }
  unget(file, c);  // the separator stays for rest_of_line
  if (fits && parse_number(item, len, v)) return ItemStatus::ok;
  int shown = len < 40 ? len : 40;
  std::memcpy(bad, item, static_cast<std::size_t>(shown));
  bad[shown] = 0;
  return ItemStatus::not_a_number;
}

bool rest_of_line(DataFile& file, char* out, int cap, int& len) {
  int c = get(file);
  while (c == ' ' || c == '\t') c = get(file);
  if (c == ',') c = get(file);
  return read_to_line_end(file, c, out, cap, len);
}

bool first_line(DataFile& file, char* out, int cap, int& len, bool& too_long) {
  int c = get(file);
  too_long = false;
  len = 0;
  out[0] = 0;
  if (c == EOF) return false;
  too_long = !read_to_line_end(file, c, out, cap, len);
  return !too_long;
}

}  // namespace fd
