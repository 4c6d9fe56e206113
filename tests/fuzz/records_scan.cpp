// Fuzz target: the record facility's layout parser, writer and field scanner.
// First byte 0: the rest is a layout, parsed and, when valid, used to write and to read.
// Otherwise: the rest is keyboard lines read with one of the input layouts the programs use.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "records.h"

namespace {

constexpr std::string_view input_layouts[] = {
    "(F10.6)", "(3I2,I3)", "(A8,3F8.5)", "(F8.5,14(I2,I3))", "(10F8.4)",     "(40I2)",
    "(A2)",    "(D16.6)",  "(20A4)",     "(F16.6)",          "(I3,F8.4,A1)",
};

// Reads until the input ends, with targets of the kinds the layout's descriptors take.
void read_all(const rec::Layout& L, const char* data, std::size_t size) {
  FILE* f = fmemopen(const_cast<char*>(data), size, "r");
  if (!f) return;
  rec::In in{f, false, 0};
  double reals[64];
  float floats[64];
  std::int32_t ints[64];
  char texts[64][16];
  std::vector<rec::Target> targets;
  int k = 0;
  for (int d = 0; d < L.count && k < 64; ++d) {
    const rec::Descriptor& D = L.d[static_cast<std::size_t>(d)];
    for (int r = 0; r < D.repeat && k < 64; ++r, ++k) {
      if (D.kind == rec::Kind::integer)
        targets.emplace_back(ints[k]);
      else if (D.kind == rec::Kind::fixed)
        targets.emplace_back(reals[k]);
      else if (D.kind == rec::Kind::exponent)
        targets.emplace_back(floats[k]);
      else if (D.kind == rec::Kind::text)
        targets.emplace_back(texts[k], 1 + k % 15);
      else
        break;
    }
  }
  for (int guard = 0; guard < 10000; ++guard) {
    if (rec::read_list(in, L, targets) == rec::ReadStatus::end_of_input) break;
  }
  std::fclose(f);
}

void write_some(const rec::Layout& L) {
  char* buf = nullptr;
  std::size_t n = 0;
  FILE* f = open_memstream(&buf, &n);
  if (!f) return;
  const rec::Item items[] = {1.5,   -2,   "TEXT",   rec::alert16(7),
                             1e300, -0.0, 12345678, rec::alert32(7)};
  for (bool terminal : {true, false}) {
    rec::Out out{f, terminal};
    rec::write_list(out, L, items);
    rec::write_list(out, L, {});
  }
  std::fclose(f);
  std::free(buf);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const char* rest = reinterpret_cast<const char*>(data + 1);
  std::size_t n = size - 1;
  if (data[0] == 0) {
    rec::Layout L = rec::parse_layout(std::string_view(rest, n));
    if (L.valid) {
      write_some(L);
      read_all(L, "1 2 3 4 5 6 7 8\nabc\n", 20);
    }
    return 0;
  }
  const std::string_view chosen = input_layouts[data[0] % std::size(input_layouts)];
  rec::Layout L = rec::parse_layout(chosen);
  read_all(L, rest, n);
  double v = 0;
  float fv = 0;
  std::int32_t i = 0;
  int w = static_cast<int>(n < 200 ? n : 200);
  rec::scan_real(rest, w, data[0] % 8, v);
  rec::scan_real32(rest, w, data[0] % 8, fv);
  rec::scan_integer(rest, w, i);
  return 0;
}
