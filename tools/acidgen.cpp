// acidgen.cpp: writes an acidfit data file (FOR004.DAT) for a titration made from known
// protonation constants, to check that acidfit gives them back.
//
// The solution: ligand HnL (c_L), strong acid (c_A), base of normality N added as hydroxide
// except for a fraction p present as carbonate, water (Kw). The free [H+] of each point is
// the root of the proton balance
//   n c_L + c_A - (1 - p) c_B - h + Kw/h - p c_B nbar_CO3(h) - c_L nbar_L(h) = 0,
// where c_B is the base added per total volume and nbar the mean number of protons bound
// (the ligand's from the cumulative constants, carbonate's from its two constants). The
// left side falls strictly as h rises, so bisection on log h finds the root without any
// starting guess; nothing here shares acidfit's Newton iteration.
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

namespace {

constexpr int max_constants = 20;

struct Titration {
  double log_k[max_constants] = {};
  int constants = 0;
  int n = 1;
  double mmol = 1.0, normality = 0.1, v0 = 50.0, acid = 0.0, pkw = 13.78;
  double co2 = 0.0, co2_log_k1 = 10.0, co2_log_k2 = 6.16;
  double vstep = 0.5, vend = 10.0;
  const char* title = "SYNTHETIC TITRATION";
};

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

// Mean protons bound per ligand at free [H+] h, from log h to avoid overflow.
double ligand_nbar(const Titration& t, double log_h) {
  // Terms beta_j h^j relative to the largest, in logs.
  double lt[max_constants + 1];
  lt[0] = 0;
  double cum = 0, top = 0;
  for (int j = 1; j <= t.constants; ++j) {
    cum += t.log_k[j - 1];
    lt[j] = cum + j * log_h;
    if (lt[j] > top) top = lt[j];
  }
  double num = 0, den = 0;
  for (int j = 0; j <= t.constants; ++j) {
    double term = std::pow(10.0, lt[j] - top);
    num += j * term;
    den += term;
  }
  return num / den;
}

double carbonate_nbar(const Titration& t, double h) {
  double k1 = std::pow(10.0, t.co2_log_k1), k2 = std::pow(10.0, t.co2_log_k2);
  double t1 = k1 * h, t2 = k1 * k2 * h * h;
  return (t1 + 2 * t2) / (1 + t1 + t2);
}

double balance(const Titration& t, double vol, double log_h) {
  double total = t.v0 + vol;
  double cl = t.mmol / total, ca = t.acid / total, cb = vol * t.normality / total;
  double p = t.co2 / 100, h = std::pow(10.0, log_h), kw = std::pow(10.0, -t.pkw);
  return t.n * cl + ca - (1 - p) * cb - h + kw / h - p * cb * carbonate_nbar(t, h) -
         cl * ligand_nbar(t, log_h);
}

double solve_ph(const Titration& t, double vol) {
  double lo = -16, hi = 1;  // log h; balance(lo) > 0 > balance(hi)
  for (int k = 0; k < 200; ++k) {
    double mid = 0.5 * (lo + hi);
    if (balance(t, vol, mid) > 0)
      lo = mid;
    else
      hi = mid;
  }
  return -0.5 * (lo + hi);
}

}  // namespace

int main(int argc, char** argv) {
  Titration t;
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
      t.constants = parse_list(v, t.log_k, max_constants);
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
      t.vstep = std::atof(v);
    else if (key("vend"))
      t.vend = std::atof(v);
    else if (key("title"))
      t.title = v;
    else {
      std::fprintf(stderr, "acidgen: unknown or malformed %s\n", argv[a]);
      return 2;
    }
  }
  if (t.constants < 1 || t.vstep <= 0) {
    std::fprintf(stderr, "acidgen: give logk=... and a positive vstep\n");
    return 2;
  }
  std::printf("%.80s\r\n", t.title);
  int count = static_cast<int>(std::floor(t.vend / t.vstep + 1e-9)) + 1;
  for (int k = 0; k < count; ++k) {
    double vol = k * t.vstep;
    std::printf("%8.4f%8.4f\r\n", vol, solve_ph(t, vol));
  }
  return 0;
}
