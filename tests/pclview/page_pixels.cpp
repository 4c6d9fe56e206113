// page_pixels PNG STREAM: checks a browser's rendering of pclview's SVG page (one pixel per
// printer dot) against the printer stream: the box of fracdraw's default grid, its ticks,
// and every rectangle the stream fills (curve dots included) are dark where the stream put
// them, and the page is white around the box and below the tables.
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> gray;  // luminance per pixel
  int at(int x, int y) const { return gray[static_cast<std::size_t>(y) * width + x]; }
};

unsigned be32(const unsigned char* p) {
  return (unsigned(p[0]) << 24) | (unsigned(p[1]) << 16) | (unsigned(p[2]) << 8) | p[3];
}

int paeth(int a, int b, int c) {
  int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
}

// Reads an 8-bit RGB or RGBA PNG without interlace, the kind a browser screenshot is.
bool read_png(const char* path, Image& img, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
  static const unsigned char sig[8] = {137, 80, 78, 71, 13, 10, 26, 10};
  if (d.size() < 8 || !std::equal(sig, sig + 8, d.begin())) return error = "not a PNG file", false;
  std::vector<unsigned char> packed;
  int channels = 0;
  for (std::size_t p = 8; p + 12 <= d.size();) {
    unsigned len = be32(&d[p]);
    std::string type(d.begin() + static_cast<long>(p) + 4, d.begin() + static_cast<long>(p) + 8);
    const unsigned char* data = &d[p + 8];
    if (p + 12 + len > d.size()) return error = "truncated chunk " + type, false;
    if (type == "IHDR") {
      img.width = static_cast<int>(be32(data));
      img.height = static_cast<int>(be32(data + 4));
      if (data[8] != 8 || data[12] != 0)
        return error = "not 8 bits per channel without interlace", false;
      channels = data[9] == 2 ? 3 : data[9] == 6 ? 4 : 0;
      if (!channels) return error = "not RGB or RGBA", false;
    } else if (type == "IDAT") {
      packed.insert(packed.end(), data, data + len);
    }
    p += 12 + len;
  }
  const std::size_t stride = static_cast<std::size_t>(img.width) * channels;
  std::vector<unsigned char> raw((stride + 1) * img.height);
  uLongf raw_len = raw.size();
  if (uncompress(raw.data(), &raw_len, packed.data(), packed.size()) != Z_OK ||
      raw_len != raw.size())
    return error = "image data does not inflate", false;
  std::vector<unsigned char> prev(stride, 0), row(stride);
  img.gray.resize(static_cast<std::size_t>(img.width) * img.height);
  for (int y = 0; y < img.height; ++y) {
    const unsigned char* f = &raw[y * (stride + 1)];
    for (std::size_t i = 0; i < stride; ++i) {
      int a = i >= std::size_t(channels) ? row[i - channels] : 0;
      int b = prev[i];
      int c = i >= std::size_t(channels) ? prev[i - channels] : 0;
      int v = f[1 + i];
      switch (f[0]) {
        case 0: break;
        case 1: v += a; break;
        case 2: v += b; break;
        case 3: v += (a + b) / 2; break;
        case 4: v += paeth(a, b, c); break;
        default: return error = "bad row filter", false;
      }
      row[i] = static_cast<unsigned char>(v);
    }
    for (int x = 0; x < img.width; ++x) {
      const unsigned char* px = &row[static_cast<std::size_t>(x) * channels];
      img.gray[static_cast<std::size_t>(y) * img.width + x] =
          static_cast<unsigned char>((299 * px[0] + 587 * px[1] + 114 * px[2]) / 1000);
    }
    prev = row;
  }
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
