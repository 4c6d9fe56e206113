// page_pixels PNG STREAM: checks a browser's rendering of pclview's SVG page (one pixel per
// printer dot) against the printer stream: the box of fracdraw's default grid, its ticks,
// and every rectangle the stream fills (curve dots included) are dark where the stream put
// them, and the page is white around the box and below the tables.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../png_image.h"

namespace {

// The page in gray levels, as the checks below see it.
struct Image {
  png::Image png;
  int width = 0, height = 0;
  int at(int x, int y) const { return png.gray(x, y); }
};

bool read_png(const char* path, Image& img, std::string& error) {
  if (!png::read(path, img.png, error)) return false;
  img.width = img.png.width;
  img.height = img.png.height;
  return true;
}

struct Rect {
  int x, y, w, h;
};

// The filled rectangles of a stream as fracdraw writes it: positions (both coordinates, one
// of them, or a signed move), rectangle sizes and solid fills. Other bytes are passed over.
std::vector<Rect> fills(const std::string& s) {
  std::vector<Rect> out;
  int x = 0, y = 0, w = 0, h = 0;
  for (std::size_t p = 0; p + 2 < s.size(); ++p) {
    if (s[p] != 27 || s[p + 1] != '*' || (s[p + 2] != 'p' && s[p + 2] != 'c')) continue;
    const char group = s[p + 2];
    p += 3;
    for (;;) {
      while (p < s.size() && s[p] == ' ') ++p;
      bool sign = p < s.size() && (s[p] == '-' || s[p] == '+');
      int v = std::atoi(s.c_str() + p);
      if (sign) ++p;
      while (p < s.size() && (s[p] == ' ' || (s[p] >= '0' && s[p] <= '9'))) ++p;
      if (p >= s.size()) break;
      char param = s[p];
      if (group == 'p' && (param == 'x' || param == 'X')) x = sign ? x + v : v;
      if (group == 'p' && (param == 'y' || param == 'Y')) y = sign ? y + v : v;
      if (group == 'c' && (param == 'a' || param == 'A')) w = v;
      if (group == 'c' && (param == 'b' || param == 'B')) h = v;
      if (group == 'c' && param == 'P' && v == 0) out.push_back({x, y, w, h});
      if (param >= 'A' && param <= 'Z') break;
      ++p;
    }
  }
  return out;
}

int failures = 0;

void fail(const char* what, int x, int y, int v) {
  if (++failures <= 20) std::printf("%s: pixel (%d, %d) has gray %d\n", what, x, y, v);
}

// Every pixel of the rectangle (clipped to the image) is dark.
void dark(const Image& img, Rect r, const char* what) {
  for (int y = r.y; y < r.y + r.h && y < img.height; ++y)
    for (int x = r.x; x < r.x + r.w && x < img.width; ++x)
      if (img.at(x, y) >= 100) return fail(what, x, y, img.at(x, y));
}

void white(const Image& img, Rect r, const char* what) {
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x)
      if (img.at(x, y) <= 240) return fail(what, x, y, img.at(x, y));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: page_pixels PNG STREAM\n");
    return 2;
  }
  Image img;
  std::string error;
  if (!read_png(argv[1], img, error)) {
    std::printf("%s: %s\n", argv[1], error.c_str());
    return 1;
  }
  if (img.width != 2550 || img.height != 3300) {
    std::printf("the page is %d by %d pixels, not 2550 by 3300\n", img.width, img.height);
    return 1;
  }
  std::ifstream in(argv[2], std::ios::binary);
  const std::string stream((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  // The box of the default grid: x from 300 to 2106, y from 300 to 1506, edges 6 dots wide.
  dark(img, {300, 300, 1806, 6}, "top edge");
  dark(img, {300, 1500, 1806, 6}, "bottom edge");
  dark(img, {300, 300, 6, 1206}, "left edge");
  dark(img, {2100, 300, 6, 1206}, "right edge");
  for (int x : {1000, 1800}) {
    white(img, {x, 296, 40, 4}, "above the top edge");
    white(img, {x, 1506, 40, 4}, "below the bottom edge");
  }
  for (int y : {1000, 1300}) {
    white(img, {296, y, 4, 40}, "left of the left edge");
    white(img, {2106, y, 4, 40}, "right of the right edge");
  }
  // pH ticks every 180 dots pointing up from the bottom edge; percentage ticks every 120.
  for (int i = 0; i <= 10; ++i) {
    dark(img, {300 + 180 * i, 1463, 6, 37}, "pH tick");
    dark(img, {300, 300 + 120 * i, 37, 6}, "percentage tick");
  }
  // Every rectangle of the stream: box, ticks and each dot of the curves.
  const std::vector<Rect> rects = fills(stream);
  for (const Rect& r : rects) dark(img, r, "filled rectangle");
  // Text came out: the title line has ink; below the tables the sheet is blank.
  int ink = 0;
  for (int y = 185; y < 240; ++y)
    for (int x = 330; x < 1500; ++x) ink += img.at(x, y) < 100;
  if (ink < 500) fail("title line without ink", 330, 185, ink);
  white(img, {0, 2400, 2550, 800}, "below the tables");

  std::printf("%zu filled rectangles checked; %d failures\n", rects.size(), failures);
  return failures == 0 ? 0 : 1;
}
