// classic_export.cpp: a job written in the classic programs' fixed-column files (stabfit's and
// acidfit's FOR004.DAT, fracdist's model file), refused where it exceeds their layouts.
#include "classic_export.h"


#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <system_error>

#include "results.h"
#include "text_scan.h"

namespace eq {

namespace {

constexpr const char* crlf = "\r\n";

// `x` in at most 8 characters, always with a decimal point (so the classic F input takes it as
// written, whatever implied decimals its field has), as close to `x` as 8 characters allow:
// fixed-point where that keeps the most digits, else with an exponent (1.2345E-7). Trailing
// zeros are kept down to `min_decimals`, as the classic files show their numbers. A `width` of
// 7 keeps a blank before the number, so that a row of them stays readable.
std::string number8(double x, int min_decimals = 4, std::size_t width = 8) {
  if (!std::isfinite(x)) throw InputError("a number that is not finite");
  std::string best;
  double best_err = std::numeric_limits<double>::infinity();
  auto consider = [&](std::string s) {
    if (s.size() > width) return;
    const std::optional<double> back = scan::fixed_real(s, 0);
    if (!back) return;
    const double err = std::fabs(*back - x);
    if (err < best_err) best = std::move(s), best_err = err;
  };
  for (int d = 7; d >= 0; --d) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", d, x);
    std::string s = buf;
    if (d == 0) s += '.';
    if (s.size() > width) continue;
    const std::size_t point = s.find('.');
    while (s.back() == '0' && s.size() - point - 1 > static_cast<std::size_t>(min_decimals))
      s.pop_back();
    consider(s);
    break;
  }
  for (int digits = 6; digits >= 1; --digits) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*E", digits - 1, x);
    std::string s = buf;  // d.dddE+XX: drop the exponent's plus and leading zeros
    const std::size_t e = s.find('E');
    std::string mant = s.substr(0, e);
    if (mant.find('.') == std::string::npos) mant += '.';
    int expo = std::stoi(s.substr(e + 1));
    consider(mant + "E" + std::to_string(expo));
  }
  if (best.empty()) throw InputError("the number " + std::to_string(x) + " does not fit 8 columns");
  return std::string(8 - best.size(), ' ') + best;
}

std::string integer(long v, std::size_t w) {
  std::string s = std::to_string(v);
  if (s.size() > w)
    throw InputError("the coefficient " + s + " does not fit " + std::to_string(w) + " columns");
  return std::string(w - s.size(), ' ') + s;
}

// A text for a fixed field: control characters as blanks, cut or padded to `w`.
std::string text_field(std::string_view s, std::size_t w, bool pad) {
  std::string out;
  for (char c : s.substr(0, std::min(s.size(), w)))
    out += static_cast<unsigned char>(c) < 32 ? ' ' : c;
  if (pad) out.resize(w, ' ');
  return out;
}

// The components in the classic order: all others as the job lists them, the proton last.
std::vector<std::size_t> classic_order(const Job& job) {
  std::vector<std::size_t> order;
  for (std::size_t k = 0; k < job.components.size(); ++k)
    if (k != job.proton) order.push_back(k);
  order.push_back(job.proton);
  return order;
}

// A species line: log beta, then a tag of 1 and the coefficient for every component.
std::string species_line(double log_beta, const std::vector<int>& stoich,
                         const std::vector<std::size_t>& order) {
  std::string s = number8(log_beta);
  for (std::size_t k : order) s += " 1" + integer(stoich[k], 3);
  return s + crlf;
}

std::vector<int> unit(std::size_t n, std::size_t k) {
  std::vector<int> v(n, 0);
  v[k] = 1;
  return v;
}

// Free concentrations of the components other than the proton at a point whose pH is known:
// with the proton fixed, the mass balances are the gradient of a convex function of the log
// concentrations, so solving one balance after another (each by bisection, monotone in its own
// component) converges from anywhere. Only a start for stabfit's own solver: it need not be
// exact.
std::vector<double> free_guess(const Job& job, const std::vector<double>& total, double ph) {
  const std::size_t n = job.components.size();
  std::vector<double> lx(n, 0.0);  // log10 free concentrations
  for (std::size_t k = 0; k < n; ++k) lx[k] = k == job.proton ? -ph : std::log10(total[k]) - 1;
  auto balance = [&](std::size_t k) {  // sum of coef * c over the species and the free one
    double sum = std::pow(10.0, std::min(lx[k], 300.0));
    for (const Species& s : job.species) {
      if (s.stoich[k] == 0) continue;
      double e = s.log_beta;
      for (std::size_t j = 0; j < n; ++j) e += s.stoich[j] * lx[j];
      sum += s.stoich[k] * std::pow(10.0, std::clamp(e, -300.0, 300.0));
    }
    return sum - total[k];
  };
  for (int sweep = 0; sweep < 200; ++sweep) {
    double moved = 0;
    for (std::size_t k = 0; k < n; ++k) {
      if (k == job.proton) continue;
      const double before = lx[k];
      double lo = std::log10(total[k]) - 60, hi = std::log10(total[k]) + 1;
      for (int it = 0; it < 80; ++it) {
        lx[k] = 0.5 * (lo + hi);
        (balance(k) > 0 ? hi : lo) = lx[k];
      }
      moved = std::max(moved, std::fabs(lx[k] - before));
    }
    if (moved < 1e-6) break;
  }
  std::vector<double> out(n);
  for (std::size_t k = 0; k < n; ++k) out[k] = std::pow(10.0, lx[k]);
  return out;
}

std::string classic_title(const std::string& title) { return text_field(title, 80, false) + crlf; }

void refuse(bool bad, const std::string& why) {
  if (bad) throw InputError(why);
}

}  // namespace

std::string stabfit_data_text(const Job& job, std::size_t ti) {
  const Titration& t = job.titrations.at(ti);
  const std::size_t n = job.components.size();
  refuse(n > stabfit_max_components, std::to_string(n) + " components; stabfit holds 7");
  refuse(n + job.species.size() > stabfit_max_species,
         std::to_string(n + job.species.size()) +
             " species with the free components; stabfit holds 221");
  refuse(t.points.size() > stabfit_max_points,
         std::to_string(t.points.size()) + " points; stabfit holds 221");
  refuse(t.points.empty(), "no points");
  refuse(!(t.initial_volume_ml > 0), "no initial volume");
  for (std::size_t k = 0; k < n; ++k) {
    if (k == job.proton) continue;
    refuse(t.titrant_conc[k] != 0,
           "the titrant holds " + job.components[k].name + "; stabfit's titrant is a base only");
    refuse(
        !(t.initial_mmol[k] > 0),
        job.components[k].name + " has no positive total; stabfit's list of components ends there");
  }
  const std::vector<std::size_t> order = classic_order(job);
  // stabfit keeps the vessel's protons as a component amount, which must be positive, plus an
  // excess of strong acid; any modern proton total is one of them or their sum.
  const double h_total = t.initial_mmol[job.proton];
  const double h_mmol = h_total > 0 ? h_total : t.initial_mmol[order.front()];
  const double excess = h_total > 0 ? 0.0 : h_total - h_mmol;
  refuse(!(h_mmol > 0), "no positive amount to list the proton with");
  const double normality = -t.titrant_conc[job.proton];

  std::string s = classic_title(job.title);
  for (std::size_t k : order)
    s += text_field(job.components[k].name, 8, true) +
         number8(k == job.proton ? h_mmol : t.initial_mmol[k], 5) + number8(0.0) + crlf;
  s += "END     " + number8(0.0, 5) + crlf;
  s += number8(t.initial_volume_ml) + number8(normality) + number8(excess) + number8(0.0) + crlf;
  for (std::size_t k : order) s += species_line(0.0, unit(n, k), order);
  for (const Species& sp : job.species) s += species_line(sp.log_beta, sp.stoich, order);
  s += number8(0.0) + " 0" + crlf;

  // The first point carries the log of a guess of every free concentration but the proton's,
  // which stabfit takes from the measured pH.
  const Point& p0 = t.points.front();
  std::vector<double> total(n);
  for (std::size_t k = 0; k < n; ++k)
    total[k] = (t.initial_mmol[k] + t.titrant_conc[k] * p0.volume_ml) /
               (t.initial_volume_ml + p0.volume_ml);
  const std::vector<double> guess = free_guess(job, total, p0.ph);
  for (std::size_t j = 0; j < t.points.size(); ++j) {
    const Point& p = t.points[j];
    s += number8(p.volume_ml, 4, 7) + number8(p.ph, 4, 7);
    if (j == 0) {
      for (std::size_t k : order) {
        const double g = guess[k] < 1 ? std::log10(guess[k]) : guess[k];
        s += number8(k == job.proton ? 0.0 : std::round(g * 1e4) / 1e4, 4, 7);
      }
    }
    s += crlf;
  }
  return s;
}

std::string acidfit_data_text(std::string_view title, const std::vector<Point>& points) {
  refuse(points.empty(), "no points");
  refuse(points.size() > acidfit_max_points,
         std::to_string(points.size()) + " points; acidfit holds 191");
  std::string s = classic_title(std::string(title));
  for (const Point& p : points) s += number8(p.volume_ml, 4, 7) + number8(p.ph, 4, 7) + crlf;
  return s;
}

std::string fracdist_model_text(const Job& job) {
  const std::size_t n = job.components.size();
  refuse(job.titrations.empty(), "no titration to take the amounts from");
  refuse(n > fracdist_max_components, std::to_string(n) + " components; fracdist holds 13");
  refuse(n + job.species.size() > fracdist_max_species,
         std::to_string(n + job.species.size()) +
             " species with the free components; fracdist holds 169");
  const Titration& t = job.titrations.front();
  refuse(!(t.initial_volume_ml > 0), "no initial volume");
  for (std::size_t k = 0; k < n; ++k)
    refuse(k != job.proton && !(t.initial_mmol[k] > 0),
           job.components[k].name + " has no positive total; fracdist needs one");
  const std::vector<std::size_t> order = classic_order(job);
  std::string s = classic_title(job.title);
  for (std::size_t k : order) {
    // The proton's amount only has to be there (fracdist sets the pH itself).
    const double mmol =
        k == job.proton ? (t.initial_mmol[k] > 0 ? t.initial_mmol[k] : 1.0) : t.initial_mmol[k];
    s += text_field(job.components[k].name, 8, true) + number8(mmol, 5) + crlf;
  }
  s += crlf;
  s += number8(t.initial_volume_ml) + crlf;
  for (std::size_t k : order) s += species_line(0.0, unit(n, k), order);
  for (const Species& sp : job.species) s += species_line(sp.log_beta, sp.stoich, order);
  s += crlf;
  return s;
}

std::vector<std::string> export_classic(const Job& job, const std::filesystem::path& dir) {
  std::vector<std::string> refused;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return {dir.string() + ": cannot make the folder: " + ec.message()};
  for (std::size_t k = 0; k < job.titrations.size(); ++k) {
    const std::string where =
        "titration " + std::to_string(k + 1) + " (" + job.titrations[k].data + ")";
    try {
      const std::string text = stabfit_data_text(job, k);
      const std::filesystem::path sub = dir / ("titration-" + std::to_string(k + 1));
      std::filesystem::create_directories(sub, ec);
      write_whole(sub / "FOR004.DAT", text);
    } catch (const std::exception& e) {
      refused.push_back(where + ": no stabfit FOR004.DAT: " + e.what());
    }
  }
  try {
    write_whole(dir / "MODEL.DAT", fracdist_model_text(job));
  } catch (const std::exception& e) {
    refused.push_back("no fracdist MODEL.DAT: " + std::string(e.what()));
  }
  return refused;
}

}  // namespace eq
