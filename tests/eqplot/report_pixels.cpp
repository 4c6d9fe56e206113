// report_pixels PNG PROBE RESIDUALS RESULTS: checks a browser's screenshot of eqfit's report of
// the glycine joint fit. PROBE says where the browser put each chart's ticks; RESIDUALS and
// RESULTS are the run's own files. At positions computed from their numbers: a measured point's
// marker (filled, and hollow for one left out), the calculated line at a volume, the residual
// zero line, and the crossings of the distribution's curves (L and HL at pH log K1, HL and H2L
// at log K2), with plain paper beside each crossing; nothing drawn outside the page's column.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "../png_image.h"

namespace {

int failures = 0, checks = 0;

void check(bool ok, const std::string& what) {
  ++checks;
  if (!ok && ++failures <= 30) std::printf("FAILED: %s\n", what.c_str());
}

// Drawing colours of the report: measured points, calculated line (and HL), H2L, frame lines.
const png::Rgb blue{0x00, 0x72, 0xB2}, vermilion{0xD5, 0x5E, 0x00}, green{0x00, 0x9E, 0x73};

// Lines of 1.5 to 1.8 pixels are smoothed over two rows: their pixels are paler than the colour.
bool near_colour(png::Rgb a, png::Rgb b, int tolerance = 100) {
  const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr + dg * dg + db * db <= tolerance * tolerance;
}

// Some pixel within `r` of (x, y) has colour `c`.
bool has(const png::Image& img, double x, double y, int r, png::Rgb c) {
  const int cx = static_cast<int>(std::lround(x)), cy = static_cast<int>(std::lround(y));
  for (int j = cy - r; j <= cy + r; ++j)
    for (int i = cx - r; i <= cx + r; ++i)
      if (near_colour(img.at(i, j), c)) return true;
  return false;
}

bool dark(const png::Image& img, double x, double y, int r) {
  const int cx = static_cast<int>(std::lround(x)), cy = static_cast<int>(std::lround(y));
  for (int j = cy - r; j <= cy + r; ++j)
    for (int i = cx - r; i <= cx + r; ++i)
      if (img.gray(i, j) < 80) return true;
  return false;
}

struct Map {
  double offset = 0, scale = 0;
  double operator()(double v) const { return offset + scale * v; }
};

std::string at(double x, double y) {
  char b[64];
  std::snprintf(b, sizeof b, " at (%.1f, %.1f)", x, y);
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: report_pixels PNG PROBE RESIDUALS RESULTS\n");
    return 2;
  }
  png::Image img;
  std::string error;
  if (!png::read(argv[1], img, error)) {
    std::printf("%s: %s\n", argv[1], error.c_str());
    return 1;
  }

  // Where the browser put the ticks: a linear map per chart and axis.
  std::map<std::string, std::vector<std::pair<double, double>>> ticks;
  double page_w = 0, page_h = 0, column_left = 0, column_right = 0;
  std::ifstream probe(argv[2]);
  for (std::string line; std::getline(probe, line);) {
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    if (kind == "page") {
      in >> page_w >> page_h >> column_left >> column_right;
    } else if (kind == "tick") {
      std::string chart, axis;
      double value, pos;
      in >> chart >> axis >> value >> pos;
      ticks[chart + " " + axis].push_back({value, pos});
    } else if (kind == "outside") {
      int n = 0;
      std::string first;
      in >> n >> first;
      check(n == 0, std::to_string(n) +
                        " elements outside the page's column or their figure, "
                        "the first " +
                        first);
    }
  }
  auto map = [&](const std::string& key) {
    Map m;
    const auto& t = ticks[key];
    if (t.size() < 2) {
      check(false, "no ticks of " + key);
      return m;
    }
    m.scale = (t.back().second - t.front().second) / (t.back().first - t.front().first);
    m.offset = t.front().second - m.scale * t.front().first;
    for (const auto& p : t)
      check(std::fabs(m(p.first) - p.second) < 0.6, key + " ticks evenly placed");
    return m;
  };
  check(img.width == 900 && img.height == static_cast<int>(page_h),
        "the screenshot is the whole page, 900 pixels wide");

  // Titration 1 from residuals.csv.
  struct Row {
    double v, ph, calc, resid;
    bool used;
  };
  std::vector<Row> rows;
  std::ifstream csv(argv[3]);
  std::string line;
  std::getline(csv, line);
  while (std::getline(csv, line)) {
    int t = 0;
    Row r{};
    double w = 0;
    char used = 0;
    if (std::sscanf(line.c_str(), "%d,%lf,%lf,%lf,%lf,%lf,%c", &t, &r.v, &r.ph, &r.calc, &r.resid,
                    &w, &used) == 7 &&
        t == 1) {
      r.used = used == '1';
      rows.push_back(r);
    }
  }
  check(rows.size() == 183, "183 points of titration 1 in residuals.csv");
  if (rows.size() < 2) return 1;
  const Map tx = map("t1-titration x"), ty = map("t1-titration y");
  const Map rx = map("t1-residuals x"), ry = map("t1-residuals y");

  // A used point: a filled marker in the measured points' blue.
  const Row* used = nullptr;
  for (const Row& r : rows)
    if (r.used && !used) used = &r;
  if (used) {
    const double x = tx(used->v), y = ty(used->ph);
    check(near_colour(img.at(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))),
                      blue),
          "the marker of the first fitted point is filled" + at(x, y));
  }
  // The last point, left out of the fit (above pH 10.1): a hollow marker, white inside, and
  // the calculated line at its volume, apart from it.
  const Row& last = rows.back();
  check(!last.used, "the last point of titration 1 is outside the fitted range");
  {
    const double x = tx(last.v), y = ty(last.ph);
    check(img.gray(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))) > 200,
          "the marker of a point left out is hollow" + at(x, y));
    check(has(img, x, y, 3, blue), "the hollow marker has its ring" + at(x, y));
    const double yc = ty(last.calc);
    check(std::fabs(yc - y) > 4, "the calculated pH stands apart from the measured one");
    check(has(img, x, yc, 2, vermilion), "the calculated line at the last volume" + at(x, yc));
  }
  // The zero line of the residuals where no point is drawn (before the first volume).
  {
    const double x = rx(rows.front().v / 2), y = ry(0);
    check(dark(img, x, y, 1), "the residuals' zero line" + at(x, y));
    check(!dark(img, x, y - 6, 0) && !dark(img, x, y + 6, 0), "paper beside the zero line");
  }

  // The distribution: crossings at the fitted log K1 and log K2, which are the published ones.
  const auto json = nlohmann::json::parse(std::ifstream(argv[4]));
  const double b1 = json["species"][0]["log_beta"], b2 = json["species"][1]["log_beta"];
  check(std::fabs(b1 - 9.58) < 0.01 && std::fabs(b2 - b1 - 2.42) < 0.01,
        "the fitted log K are those published (9.58 and 2.42)");
  const Map dx = map("distribution x"), dy = map("distribution y");
  const struct {
    const char* what;
    double ph;
    png::Rgb a, b;
  } crossings[] = {{"L and HL", b1, blue, vermilion}, {"HL and H2L", b2 - b1, vermilion, green}};
  for (const auto& c : crossings) {
    const double x = dx(c.ph), y = dy(50);
    check(has(img, x, y, 2, c.a) && has(img, x, y, 2, c.b),
          std::string("the curves of ") + c.what + " cross at 50 %" + at(x, y));
    // Half a pH unit away both are far from 50 %: plain paper there.
    for (double side : {-0.5, 0.5}) {
      const double xs = dx(c.ph + side);
      check(!has(img, xs, y, 2, c.a) && !has(img, xs, y, 2, c.b),
            std::string("no curve of ") + c.what + " at 50 % half a unit away" + at(xs, y));
    }
  }

  // Nothing drawn outside the column the page prints in.
  int ink = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      if ((x < column_left - 2 || x > column_right + 2) && img.gray(x, y) < 240) ++ink;
  check(ink == 0, std::to_string(ink) + " pixels drawn outside the page's column");

  std::printf("%d checks, %d failures\n", checks, failures);
  return failures == 0 ? 0 : 1;
}
