// png_image.h: reads a browser's screenshot (8-bit RGB or RGBA PNG without interlace) into
// RGB pixels, for the tests that check what a browser drew.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace png {

// Rgb defaults to white, and at() returns that default for any pixel outside the image.
struct Rgb {
  int r = 255, g = 255, b = 255;
};

struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;  // three bytes per pixel, rows top down
  Rgb at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    // Pixels are packed row by row, three bytes each: in an image 10 wide, pixel (2,1) starts at
    // (1*10 + 2)*3 = 36.
    const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    return {p[0], p[1], p[2]};
  }
  int gray(int x, int y) const {
    const Rgb c = at(x, y);
    // Luma with weights scaled by 1000 and integer division: pure red (255,0,0) gives 76245/1000 =
    // 76, and white gives 255.
    return (299 * c.r + 587 * c.g + 114 * c.b) / 1000;
  }
};

// PNG stores chunk lengths and image dimensions as big-endian 32-bit values.
inline unsigned be32(const unsigned char* p) {
  return (unsigned(p[0]) << 24) | (unsigned(p[1]) << 16) | (unsigned(p[2]) << 8) | p[3];
}

// Returns whichever of left a, above b or upper-left c lies closest to a+b-c, with ties going to
// a, then b. For a=10, b=20, c=15: p=15, pa=5, pb=5, pc=0, so 15.
inline int paeth(int a, int b, int c) {
  int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
}

inline bool read(const char* path, Image& img, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
  static const unsigned char sig[8] = {137, 80, 78, 71, 13, 10, 26, 10};
  // The comma expression stores the message and then returns false, a pattern every failure below
  // repeats.
  if (d.size() < 8 || !std::equal(sig, sig + 8, d.begin())) return error = "not a PNG file", false;
  std::vector<unsigned char> packed;
  int channels = 0;
  // Each chunk is a 4-byte length, a 4-byte type, len data bytes and a 4-byte CRC, hence 12 + len.
  // The walk stops once fewer than 12 bytes remain.
  for (std::size_t p = 8; p + 12 <= d.size();) {
    unsigned len = be32(&d[p]);
    std::string type(d.begin() + static_cast<long>(p) + 4, d.begin() + static_cast<long>(p) + 8);
    const unsigned char* data = &d[p + 8];
    if (p + 12 + len > d.size()) return error = "truncated chunk " + type, false;
    if (type == "IHDR") {
      img.width = static_cast<int>(be32(data));
      img.height = static_cast<int>(be32(data + 4));
      // In IHDR, byte 8 is the bit depth and byte 12 the interlace method. Byte 9 is the colour
      // type, where 2 means RGB and 6 means RGBA.
      if (data[8] != 8 || data[12] != 0)
        return error = "not 8 bits per channel without interlace", false;
      channels = data[9] == 2 ? 3 : data[9] == 6 ? 4 : 0;
      if (!channels) return error = "not RGB or RGBA", false;
    } else if (type == "IDAT") {
      // All IDAT chunks are joined into one zlib stream before anything is inflated.
      packed.insert(packed.end(), data, data + len);
    }
    p += 12 + len;
  }
  const std::size_t stride = static_cast<std::size_t>(img.width) * channels;
  // Every row starts with one filter byte: an RGBA image 100 wide has a stride of 400 and rows of
  // 401 bytes.
  std::vector<unsigned char> raw((stride + 1) * img.height);
  uLongf raw_len = raw.size();
  // The inflated size must equal the expected size exactly, so short data is rejected.
  if (uncompress(raw.data(), &raw_len, packed.data(), packed.size()) != Z_OK ||
      raw_len != raw.size())
    return error = "image data does not inflate", false;
  // prev starts as zeros, so the first row sees zero for every byte above it.
  std::vector<unsigned char> prev(stride, 0), row(stride);
  img.rgb.resize(static_cast<std::size_t>(img.width) * img.height * 3);
  for (int y = 0; y < img.height; ++y) {
    const unsigned char* f = &raw[y * (stride + 1)];
    for (std::size_t i = 0; i < stride; ++i) {
      // a is the same channel one pixel to the left in the row already decoded, or zero at the
      // left edge. c is that pixel's neighbour one row up.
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
      // The cast wraps the sum modulo 256, as the filters require.
      row[i] = static_cast<unsigned char>(v);
    }
    // Only the first three channels are copied, so alpha is dropped.
    for (int x = 0; x < img.width; ++x)
      for (int k = 0; k < 3; ++k)
        img.rgb[(static_cast<std::size_t>(y) * img.width + x) * 3 + k] =
            row[static_cast<std::size_t>(x) * channels + k];
    // The decoded row becomes the row above for the next iteration.
    prev = row;
  }
  return true;
}

}  // namespace png
