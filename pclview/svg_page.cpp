// svg_page.cpp: the SVG form of a printed page: a white US Letter sheet, black rectangles and
// text in a fixed-pitch font, and a note of the number of copies.
#include "svg_page.h"

#include <cerrno>
#include <cstring>

#include "support.h"

namespace pv {

namespace {

// A coordinate: at most two decimals, no trailing zeros.
void put_number(std::FILE* f, double v) {
  char t[48];
  std::snprintf(t, sizeof t, "%.2f", v);
  char* end = t + std::strlen(t);
  while (end[-1] == '0') --end;
  if (end[-1] == '.') --end;
  *end = 0;
  if (std::strcmp(t, "-0") == 0) std::strcpy(t, "0");
  std::fputs(t, f);
}

void open_page(State& st) {
  if (st.page) return;
  ++st.pages;
  int n = std::snprintf(st.page_name, sizeof st.page_name, "%s-%d.svg", st.prefix, st.pages);
  if (n < 0 || n >= static_cast<int>(sizeof st.page_name))
    sup::fatal("the output name %s-%d.svg is too long", st.prefix, st.pages);
  st.page = sup::open_replacement(st.page_name);
  if (!st.page) sup::fatal("cannot create %s: %s", st.page_name, std::strerror(errno));
  std::FILE* f = st.page;
  std::fputs("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", f);
  std::fputs(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8.5in\" height=\"11in\" "
      "viewBox=\"0 0 2550 3300\">\n",
      f);
  std::fprintf(f, "<title>page %d of ", st.pages);
  for (const char* s = st.stream_name; *s; ++s) {
    switch (*s) {
      case '&': std::fputs("&amp;", f); break;
      case '<': std::fputs("&lt;", f); break;
      case '>': std::fputs("&gt;", f); break;
      default:
        // A file name is bytes; keep the SVG valid whatever they are.
        if (static_cast<unsigned char>(*s) < 32 || static_cast<unsigned char>(*s) >= 127)
          std::fputs("?", f);
        else
          std::fputc(*s, f);
    }
  }
  std::fputs("</title>\n", f);
  std::fputs("<rect width=\"2550\" height=\"3300\" fill=\"white\"/>\n", f);
  // 12-point type is 50 dots; the glyphs are placed one by one at the printer's 30-dot pitch.
  std::fputs(
      "<g fill=\"black\" shape-rendering=\"crispEdges\" font-size=\"50\" "
      "font-family=\"Courier New, Courier, Liberation Mono, DejaVu Sans Mono, monospace\">\n",
      f);
}

}  // namespace

void page_rect(State& st, double x, double y, double w, double h) {
  if (w <= 0.0 || h <= 0.0) return;
  page_flush_text(st);
  open_page(st);
  std::fputs("<rect x=\"", st.page);
  put_number(st.page, x);
  std::fputs("\" y=\"", st.page);
  put_number(st.page, y);
  std::fputs("\" width=\"", st.page);
  put_number(st.page, w);
  std::fputs("\" height=\"", st.page);
  put_number(st.page, h);
  std::fputs("\"/>\n", st.page);
}

void page_char(State& st, unsigned char c) {
  if (st.run_length > 0 && (st.run_length == run_capacity || st.run_y != st.y ||
                            st.run_x + st.run_length * char_width != st.x))
    page_flush_text(st);
  if (st.run_length == 0) {
    st.run_x = st.x;
    st.run_y = st.y;
  }
  st.run[st.run_length++] = static_cast<char>(c);
}

void page_flush_text(State& st) {
  if (st.run_length == 0) return;
  open_page(st);
  std::FILE* f = st.page;
  std::fputs("<text x=\"", f);
  for (int i = 0; i < st.run_length; ++i) {
    if (i > 0) std::fputc(' ', f);
    put_number(f, st.run_x + i * char_width);
  }
  std::fputs("\" y=\"", f);
  put_number(f, st.run_y);
  std::fputs("\">", f);
  for (int i = 0; i < st.run_length; ++i) {
    unsigned char c = static_cast<unsigned char>(st.run[i]);
    switch (c) {
      case '&': std::fputs("&amp;", f); break;
      case '<': std::fputs("&lt;", f); break;
      case '>': std::fputs("&gt;", f); break;
      default:
        if (c >= 128)
          std::fputs("&#xFFFD;", f);
        else
          std::fputc(c, f);
    }
  }
  std::fputs("</text>\n", f);
  st.run_length = 0;
}

void page_end(State& st, bool always) {
  page_flush_text(st);
  if (!st.page && !always) return;
  open_page(st);
  std::FILE* f = st.page;
  std::fputs("</g>\n", f);
  // The printer would repeat the page; the drawing says how often instead, outside the
  // printed content, at the foot of the sheet.
  std::fprintf(f,
               "<text x=\"2520\" y=\"3280\" text-anchor=\"end\" font-family=\"sans-serif\" "
               "font-size=\"28\" fill=\"gray\">%ld %s</text>\n",
               st.copies, st.copies == 1 ? "copy" : "copies");
  std::fputs("</svg>\n", f);
  sup::close_file(f);  // a write that failed on the way ends the run here
  st.page = nullptr;
  std::printf("%s\n", st.page_name);
}

}  // namespace pv
