// acidgen.cpp: writes an acidfit data file (FOR004.DAT) for a titration made from known
// protonation constants, to check that acidfit gives them back. The equilibrium and its
// solution are in titration_model.h.
//
// Usage: acidgen key=value ...   (written to standard output, lines end in CR LF)
//   logk=9.57,2.35   stepwise log K, first the constant of the first proton taken up by L
//   n=1              dissociable protons of the neutral ligand (the rest of the constants
//                    are further protonations)
//   mmol=1.0 normality=0.1 v0=50 acid=1.0 pkw=13.78
//   co2=2 co2k=10.0,6.16   per cent carbonate in the base and its log K1, log K2
//   vstep=0.5 vend=19.5    volumes of base from 0
//   title=...              first line of the file
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "titration_model.h"

namespace {

int parse_list(const char* s, double* out, int cap) {
  int k = 0;
  while (*s && k < cap) {
    char* end = nullptr;
    out[k++] = std::strtod(s, &end);
    if (end == s) return -1;
    s = *end == ',' ? end + 1 : end;
  }
  return k;
}

}  // namespace

int main(int argc, char** argv) {
  model::Titration t;
  double vstep = 0.5, vend = 10.0;
  const char* title = "SYNTHETIC TITRATION";
  for (int a = 1; a < argc; ++a) {
    const char* eq = std::strchr(argv[a], '=');
    if (!eq) {
      std::fprintf(stderr, "acidgen: expected key=value, got %s\n", argv[a]);
      return 2;
    }
    std::size_t klen = static_cast<std::size_t>(eq - argv[a]);
    const char* v = eq + 1;
    auto key = [&](const char* k) {
      return std::strlen(k) == klen && !std::strncmp(argv[a], k, klen);
    };
    double pair[2] = {};
    if (key("logk"))
      t.constants = parse_list(v, t.log_k, model::max_constants);
    else if (key("n"))
      t.n = std::atoi(v);
    else if (key("mmol"))
      t.mmol = std::atof(v);
    else if (key("normality"))
      t.normality = std::atof(v);
    else if (key("v0"))
      t.v0 = std::atof(v);
    else if (key("acid"))
      t.acid = std::atof(v);
    else if (key("pkw"))
      t.pkw = std::atof(v);
    else if (key("co2"))
      t.co2 = std::atof(v);
    else if (key("co2k") && parse_list(v, pair, 2) == 2) {
      t.co2_log_k1 = pair[0];
      t.co2_log_k2 = pair[1];
    } else if (key("vstep"))
      vstep = std::atof(v);
    else if (key("vend"))
      vend = std::atof(v);
    else if (key("title"))
      title = v;
    else {
      std::fprintf(stderr, "acidgen: unknown or malformed %s\n", argv[a]);
      return 2;
    }
  }
  if (t.constants < 1 || vstep <= 0) {
    std::fprintf(stderr, "acidgen: give logk=... and a positive vstep\n");
    return 2;
  }
  std::printf("%.80s\r\n", title);
  int count = static_cast<int>(std::floor(vend / vstep + 1e-9)) + 1;
  for (int k = 0; k < count; ++k) {
    double vol = k * vstep;
    std::printf("%8.4f%8.4f\r\n", vol, model::solve_ph(t, vol));
  }
  return 0;
}
