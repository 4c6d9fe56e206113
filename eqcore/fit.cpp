// fit.cpp: Levenberg-Marquardt over all titrations of a job, with the derivatives of the
// calculated pH taken from the solved balances; calculated curves and distributions.
#include "fit.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "speciation.h"

namespace eq {

namespace {

constexpr double ln10 = 2.302585092994045684;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

std::string number(double v) {
  std::ostringstream s;
  s.precision(6);
  s << v;
  return s.str();
}

// One parameter of the fit: a species' log beta or a titration's initial amount of a component.
struct Parameter {
  bool is_mmol = false;
  std::size_t index = 0;      // species, or component
  std::size_t titration = 0;  // for an amount
};

// A start for a point without a neighbour's solution: any positive start converges; this one
// is near the answer when the components are mostly free.
void cold_start(const double* total, std::size_t n, std::size_t proton, double* u) {
  for (std::size_t k = 0; k < n; ++k) {
    const double t = std::abs(total[k]);
    u[k] = std::log(k == proton ? std::max(t, 1e-7) : std::max(t, 1e-12));
  }
}

// Totals (mol/L) of a titration at `volume_ml` of titrant, and the roles that go with them.
void point_totals(const Titration& t, const std::vector<double>& mmol, double volume_ml,
                  std::size_t proton, double* total, Role* role) {
  const double v = t.initial_volume_ml + volume_ml;
  for (std::size_t k = 0; k < mmol.size(); ++k) {
    total[k] = (mmol[k] + volume_ml * t.titrant_conc[k]) / v;
    role[k] = (total[k] == 0 && k != proton) ? Role::absent : Role::balance;
  }
}

class Problem {
 public:
  explicit Problem(const Job& job)
      : job_(job),
        n_(job.components.size()),
        speciation_(job.species, job.components.size()),
        total_(n_),
        role_(n_),
        d_total_(static_cast<Eigen::Index>(n_)),
        d_ln_beta_(static_cast<Eigen::Index>(job.species.size())) {
    for (std::size_t i = 0; i < job.species.size(); ++i) {
      log_beta_.push_back(job.species[i].log_beta);
      if (job.species[i].refine) {
        params_.push_back({false, i, 0});
        names_.push_back("log_beta(" + job.species[i].name + ")");
      }
    }
    for (std::size_t t = 0; t < job.titrations.size(); ++t) {
      const Titration& ti = job.titrations[t];
      mmol_.push_back(ti.initial_mmol);
      for (std::size_t k = 0; k < n_; ++k)
        if (k < ti.refine_mmol.size() && ti.refine_mmol[k]) {
          params_.push_back({true, k, t});
          names_.push_back("mmol(" + job.components[k].name + ") titration " +
                           std::to_string(t + 1));
        }
      for (std::size_t j = 0; j < ti.points.size(); ++j) {
        const Point& p = ti.points[j];
        const bool used = p.ph >= ti.ph_min && p.ph <= ti.ph_max;
        all_.push_back({t, j});
        if (used) used_.push_back({t, j});
      }
    }
    const auto n = static_cast<Eigen::Index>(n_);
    const auto m = static_cast<Eigen::Index>(used_.size());
    solution_.setZero(n, m);
    trial_.setZero(n, m);
    have_solution_.assign(used_.size(), false);
    weight_.setOnes(m);
    ph_calc_.setZero(m);
    resid_.setZero(m);
    jac_.setZero(m, static_cast<Eigen::Index>(params_.size()));
  }

  std::size_t parameter_count() const { return params_.size(); }
  std::size_t used_count() const { return used_.size(); }
  const std::vector<std::string>& names() const { return names_; }

  Eigen::VectorXd start() const {
    Eigen::VectorXd theta(static_cast<Eigen::Index>(params_.size()));
    for (std::size_t q = 0; q < params_.size(); ++q) {
      const Parameter& p = params_[q];
      theta(static_cast<Eigen::Index>(q)) = p.is_mmol
                                                ? job_.titrations[p.titration].initial_mmol[p.index]
                                                : job_.species[p.index].log_beta;
    }
    return theta;
  }

  void set(const Eigen::VectorXd& theta) {
    for (std::size_t q = 0; q < params_.size(); ++q) {
      const Parameter& p = params_[q];
      const double v = theta(static_cast<Eigen::Index>(q));
      if (p.is_mmol)
        mmol_[p.titration][p.index] = v;
      else
        log_beta_[p.index] = v;
    }
    speciation_.set_log_beta(log_beta_);
  }

  // Solves every used point at the parameters last set, into trial_: residuals, their
  // Jacobian, and (with `reweigh`) the weights. Returns the used point that has no solution,
  // or used_count() when all were solved.
  std::size_t evaluate(bool reweigh) {
    const std::size_t proton = job_.proton;
    const double sigma_ph2 = job_.fit.sigma_ph * job_.fit.sigma_ph;
    const double sigma_v = job_.fit.sigma_volume;
    std::size_t previous_titration = std::numeric_limits<std::size_t>::max();
    for (std::size_t q = 0; q < used_.size(); ++q) {
      const auto qi = static_cast<Eigen::Index>(q);
      const auto [t, j] = used_[q];
      const Titration& ti = job_.titrations[t];
      const double volume = ti.points[j].volume_ml;
      point_totals(ti, mmol_[t], volume, proton, total_.data(), role_.data());
      double* u = trial_.col(qi).data();
      const bool first = t != previous_titration;
      previous_titration = t;
      // The point's own last solution is the best start; then its neighbour's; then a guess.
      if (have_solution_[q]) {
        trial_.col(qi) = solution_.col(qi);
      } else if (!first) {
        trial_.col(qi) = trial_.col(qi - 1);
      } else {
        cold_start(total_.data(), n_, proton, u);
      }
      SolveStatus status = speciation_.solve(total_.data(), role_.data(), u);
      if (status != SolveStatus::solved && !first) {
        trial_.col(qi) = trial_.col(qi - 1);
        status = speciation_.solve(total_.data(), role_.data(), u);
      }
      if (status != SolveStatus::solved) {
        cold_start(total_.data(), n_, proton, u);
        status = speciation_.solve(total_.data(), role_.data(), u);
      }
      if (status != SolveStatus::solved) return q;
      const double ph = -u[proton] / ln10;
      ph_calc_(qi) = ph;
      speciation_.sensitivities(proton, d_total_, d_ln_beta_);
      const double v_total = ti.initial_volume_ml + volume;
      if (reweigh) {
        double w = 1;
        if (job_.fit.weights == Weights::slope) {
          // dpH/dV from the balances: each total moves by (c_titrant - T) / V per mL.
          double d_u = 0;
          for (std::size_t k = 0; k < n_; ++k)
            d_u +=
                d_total_(static_cast<Eigen::Index>(k)) * (ti.titrant_conc[k] - total_[k]) / v_total;
          const double slope = -d_u / ln10;
          w = 1 / (sigma_ph2 + slope * slope * sigma_v * sigma_v);
        }
        weight_(qi) = w;
      }
      const double root_w = std::sqrt(weight_(qi));
      resid_(qi) = root_w * (ti.points[j].ph - ph);
      // d residual / d parameter = -sqrt(w) dpH/dp = sqrt(w) d ln h / dp / ln10.
      for (std::size_t c = 0; c < params_.size(); ++c) {
        const Parameter& p = params_[c];
        double d = 0;
        if (!p.is_mmol)
          d = d_ln_beta_(static_cast<Eigen::Index>(p.index)) * ln10;
        else if (p.titration == t)
          d = d_total_(static_cast<Eigen::Index>(p.index)) / v_total;
        jac_(qi, static_cast<Eigen::Index>(c)) = root_w * d / ln10;
      }
    }
    return used_.size();
  }

  // Shortens a step (keeping its direction) so that no log beta moves by more than one unit
  // and no total by more than a fifth: a long Gauss-Newton step from poor starting values can
  // land in another valley of chi-square, far from the one the chemistry starts in.
  void limit(const Eigen::VectorXd& theta, Eigen::VectorXd& step) const {
    double factor = 1;
    for (std::size_t q = 0; q < params_.size(); ++q) {
      const auto i = static_cast<Eigen::Index>(q);
      const double bound = params_[q].is_mmol ? 0.2 * std::abs(theta(i)) : 1.0;
      if (std::abs(step(i)) * factor > bound && bound > 0) factor = bound / std::abs(step(i));
    }
    step *= factor;
  }

  // The trial solutions become the starts of the next evaluation.
  void commit() {
    solution_.swap(trial_);
    std::fill(have_solution_.begin(), have_solution_.end(), true);
  }

  double chi2() const { return resid_.squaredNorm(); }
  const Eigen::MatrixXd& jacobian() const { return jac_; }
  const Eigen::VectorXd& residuals() const { return resid_; }
  const Eigen::VectorXd& weights() const { return weight_; }

  // The message for a used point that has no solution.
  std::string failure(std::size_t q) const {
    const auto [t, j] = used_[q];
    const Titration& ti = job_.titrations[t];
    const Point& p = ti.points[j];
    std::vector<double> total(n_);
    std::vector<Role> role(n_);
    point_totals(ti, mmol_[t], p.volume_ml, job_.proton, total.data(), role.data());
    std::ostringstream s;
    s << ti.data;
    if (p.line > 0) s << ':' << p.line;
    s << ": titration " << t + 1 << ", point " << j + 1 << " (" << number(p.volume_ml)
      << " mL): the mass balances have no solution with the starting values (totals";
    for (std::size_t k = 0; k < n_; ++k)
      s << ' ' << job_.components[k].name << ' ' << number(total[k]);
    s << " mol/L)";
    return s.str();
  }

  // Every point of every titration at the parameters last set and the committed solutions.
  std::vector<PointResult> all_points() {
    std::vector<PointResult> out;
    out.reserve(all_.size());
    std::vector<double> u(n_), previous(n_);
    std::size_t q = 0;
    std::size_t previous_titration = std::numeric_limits<std::size_t>::max();
    bool have_previous = false;
    for (const auto& [t, j] : all_) {
      const Titration& ti = job_.titrations[t];
      const Point& p = ti.points[j];
      if (t != previous_titration) have_previous = false;
      previous_titration = t;
      PointResult r;
      r.titration = t;
      r.index = j;
      r.volume_ml = p.volume_ml;
      r.ph_measured = p.ph;
      r.used = q < used_.size() && used_[q].first == t && used_[q].second == j;
      point_totals(ti, mmol_[t], p.volume_ml, job_.proton, total_.data(), role_.data());
      if (r.used) {
        const auto qi = static_cast<Eigen::Index>(q);
        for (std::size_t k = 0; k < n_; ++k) u[k] = solution_(static_cast<Eigen::Index>(k), qi);
        r.weight = weight_(qi);
        ++q;
      } else if (have_previous) {
        u = previous;
      } else {
        cold_start(total_.data(), n_, job_.proton, u.data());
      }
      SolveStatus status = speciation_.solve(total_.data(), role_.data(), u.data());
      if (status != SolveStatus::solved) {
        cold_start(total_.data(), n_, job_.proton, u.data());
        status = speciation_.solve(total_.data(), role_.data(), u.data());
      }
      if (status == SolveStatus::solved) {
        r.ph_calc = -u[job_.proton] / ln10;
        previous = u;
        have_previous = true;
        if (!r.used) r.weight = unused_weight(ti, p.volume_ml);
      } else {
        r.ph_calc = nan;
        if (!r.used) r.weight = nan;
      }
      r.residual = r.ph_measured - r.ph_calc;
      out.push_back(r);
    }
    return out;
  }

  const std::vector<std::vector<double>>& mmol() const { return mmol_; }
  const std::vector<double>& log_beta() const { return log_beta_; }
  const std::vector<Parameter>& params() const { return params_; }
  const std::vector<std::pair<std::size_t, std::size_t>>& used() const { return used_; }

 private:
  // The weight an unfitted point would have, for the residual table (right after its solve).
  double unused_weight(const Titration& ti, double volume) {
    if (job_.fit.weights == Weights::unit) return 1;
    speciation_.sensitivities(job_.proton, d_total_, d_ln_beta_);
    const double v_total = ti.initial_volume_ml + volume;
    double d_u = 0;
    for (std::size_t k = 0; k < n_; ++k)
      d_u += d_total_(static_cast<Eigen::Index>(k)) * (ti.titrant_conc[k] - total_[k]) / v_total;
    const double slope = -d_u / ln10;
    return 1 / (job_.fit.sigma_ph * job_.fit.sigma_ph +
                slope * slope * job_.fit.sigma_volume * job_.fit.sigma_volume);
  }

  const Job& job_;
  std::size_t n_;
  Speciation speciation_;
  std::vector<double> log_beta_;
  std::vector<std::vector<double>> mmol_;
  std::vector<Parameter> params_;
  std::vector<std::string> names_;
  std::vector<std::pair<std::size_t, std::size_t>> all_, used_;
  std::vector<double> total_;
  std::vector<Role> role_;
  Eigen::VectorXd d_total_, d_ln_beta_;
  Eigen::MatrixXd solution_, trial_;  // ln free concentrations per used point
  std::vector<bool> have_solution_;
  Eigen::VectorXd weight_, ph_calc_, resid_;
  Eigen::MatrixXd jac_;
};

// The normal matrix scaled to a unit diagonal; throws when a parameter moves no residual or
// two or more parameters move them alike (the data cannot tell them apart).
void check_determined(const Eigen::MatrixXd& a, const std::vector<std::string>& names) {
  const Eigen::Index p = a.rows();
  Eigen::VectorXd s(p);
  for (Eigen::Index i = 0; i < p; ++i) {
    if (!(a(i, i) > 0) || !std::isfinite(a(i, i)))
      throw InputError("parameter " + names[static_cast<std::size_t>(i)] +
                       ": no fitted point depends on it");
    s(i) = 1 / std::sqrt(a(i, i));
  }
  const Eigen::MatrixXd scaled = s.asDiagonal() * a * s.asDiagonal();
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eig(scaled);
  if (eig.info() != Eigen::Success || eig.eigenvalues()(0) < 1e-12) {
    // The parameters with the largest share of the direction the data do not see.
    const Eigen::VectorXd v = eig.eigenvectors().col(0).cwiseAbs();
    std::string list;
    for (Eigen::Index i = 0; i < p; ++i)
      if (v(i) > 0.1) list += (list.empty() ? "" : ", ") + names[static_cast<std::size_t>(i)];
    throw InputError("the data cannot determine these parameters separately: " + list);
  }
}

}  // namespace

FitResult fit(const Job& job, const Progress& progress) {
  Problem problem(job);
  const std::size_t p = problem.parameter_count();
  const std::size_t n_used = problem.used_count();
  if (n_used == 0) throw InputError(job.source.string() + ": no point lies inside its pH range");
  if (n_used <= p)
    throw InputError(job.source.string() + ": " + std::to_string(n_used) +
                     " fitted points cannot determine " + std::to_string(p) + " parameters");

  FitResult result;
  result.weights = job.fit.weights == Weights::slope ? "slope" : "unit";
  Eigen::VectorXd theta = problem.start();
  problem.set(theta);
  std::size_t failed = problem.evaluate(true);
  if (failed != n_used) throw InputError(problem.failure(failed));
  problem.commit();
  if (p > 0) {
    const Eigen::MatrixXd& jac = problem.jacobian();
    check_determined(jac.transpose() * jac, problem.names());
  }

  const auto pp = static_cast<Eigen::Index>(p);
  Eigen::MatrixXd a(pp, pp), m(pp, pp), jac(static_cast<Eigen::Index>(n_used), pp);
  Eigen::VectorXd g(pp), step(pp), trial(pp), resid(static_cast<Eigen::Index>(n_used));
  jac = problem.jacobian();
  resid = problem.residuals();
  double chi2 = problem.chi2();
  bool converged = p == 0;
  int iteration = 0;
  double lambda = 1;
  // Slope weights follow the calculated curve: they are fixed during a round of iterations
  // and computed again from the fitted curve until they no longer change the result.
  const int rounds = job.fit.weights == Weights::slope ? 10 : 1;
  const double dof = static_cast<double>(n_used - p);
  for (int round = 0; round < rounds && p > 0; ++round) {
    converged = false;
    const Eigen::VectorXd round_start = theta;
    while (iteration < job.fit.max_iterations) {
      ++iteration;
      if (progress) progress(iteration, chi2);
      a.noalias() = jac.transpose() * jac;
      g.noalias() = jac.transpose() * resid;
      // Converged when the residuals are orthogonal to every parameter's column (the
      // cosine of the angle between them, so that no scale of the data enters), or when the
      // Gauss-Newton step would move no parameter by more than a ten-thousandth of its
      // standard deviation (or, on data without noise, beyond rounding).
      double worst = 0;
      for (Eigen::Index i = 0; i < pp; ++i)
        worst = std::max(worst, std::abs(g(i)) / std::sqrt(a(i, i) * chi2));
      if (chi2 == 0 || worst < 1e-9) {
        converged = true;
        break;
      }
      const Eigen::LDLT<Eigen::MatrixXd> normal(a);
      const Eigen::VectorXd a_inverse_diagonal =
          normal.solve(Eigen::MatrixXd::Identity(pp, pp)).diagonal();
      auto negligible = [&](const Eigen::VectorXd& d) {
        for (Eigen::Index i = 0; i < pp; ++i) {
          const double sd = std::sqrt(std::max(a_inverse_diagonal(i), 0.0) * chi2 / dof);
          if (!(std::abs(d(i)) <= 1e-4 * sd || std::abs(d(i)) <= 1e-10 * (1 + std::abs(theta(i)))))
            return false;
        }
        return true;
      };
      step = normal.solve(-g);
      if (negligible(step)) {
        converged = true;
        break;
      }
      bool accepted = false;
      while (lambda < 1e20) {
        m = a;
        for (Eigen::Index i = 0; i < pp; ++i) m(i, i) += lambda * a(i, i);
        step = m.ldlt().solve(-g);
        problem.limit(theta, step);
        trial = theta + step;
        problem.set(trial);
        if (problem.evaluate(false) == n_used && problem.chi2() < chi2) {
          accepted = true;
          break;
        }
        lambda *= 10;
      }
      if (!accepted) {
        problem.set(theta);  // no step lowers chi-square, yet the minimum is not reached
        break;
      }
      const double relative_drop = (chi2 - problem.chi2()) / chi2;
      const bool small_step = negligible(step);
      theta = trial;
      problem.commit();
      jac = problem.jacobian();
      resid = problem.residuals();
      chi2 = problem.chi2();
      lambda = std::max(lambda / 10, 1e-12);
      if (small_step || relative_drop < 1e-14) {
        converged = true;
        break;
      }
    }
    if (!converged || rounds == 1) break;
    // New weights from the fitted curve; another round unless they moved nothing.
    problem.set(theta);
    failed = problem.evaluate(true);
    if (failed != n_used) {
      converged = false;
      break;
    }
    problem.commit();
    jac = problem.jacobian();
    resid = problem.residuals();
    chi2 = problem.chi2();
    // Settled when the round moved no parameter by more than a thousandth of its standard
    // deviation.
    a.noalias() = jac.transpose() * jac;
    const Eigen::VectorXd a_inverse_diagonal =
        a.ldlt().solve(Eigen::MatrixXd::Identity(pp, pp)).diagonal();
    bool settled = true;
    for (Eigen::Index i = 0; i < pp; ++i) {
      const double sd = std::sqrt(std::max(a_inverse_diagonal(i), 0.0) * chi2 / dof);
      const double moved = std::abs(theta(i) - round_start(i));
      if (!(moved <= 1e-3 * sd || moved <= 1e-10 * (1 + std::abs(theta(i))))) settled = false;
    }
    if (settled) break;
    if (round == rounds - 1) converged = false;
  }
  problem.set(theta);

  // Covariance from the normal matrix at the solution, scaled by chi2 / (N - p).
  result.converged = converged;
  result.iterations = iteration;
  result.chi2 = chi2;
  result.points_used = n_used;
  result.degrees_of_freedom = static_cast<long>(n_used) - static_cast<long>(p);
  result.sigma_weighted = std::sqrt(chi2 / dof);
  result.parameters = problem.names();
  result.values.assign(theta.data(), theta.data() + pp);
  result.sd.assign(p, nan);
  result.correlation.assign(p, std::vector<double>(p, nan));
  if (p > 0) {
    a.noalias() = jac.transpose() * jac;
    Eigen::VectorXd s(pp);
    for (Eigen::Index i = 0; i < pp; ++i) s(i) = a(i, i) > 0 ? 1 / std::sqrt(a(i, i)) : 0;
    const Eigen::MatrixXd scaled = s.asDiagonal() * a * s.asDiagonal();
    Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eig(scaled);
    if (eig.info() == Eigen::Success && eig.eigenvalues()(0) > 1e-14) {
      const Eigen::MatrixXd inv = eig.eigenvectors() *
                                  eig.eigenvalues().cwiseInverse().asDiagonal() *
                                  eig.eigenvectors().transpose();
      const Eigen::MatrixXd cov = s.asDiagonal() * inv * s.asDiagonal() * (chi2 / dof);
      for (Eigen::Index i = 0; i < pp; ++i) {
        result.sd[static_cast<std::size_t>(i)] = std::sqrt(cov(i, i));
        for (Eigen::Index k = 0; k < pp; ++k)
          result.correlation[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)] =
              cov(i, k) / std::sqrt(cov(i, i) * cov(k, k));
      }
    } else {
      result.converged = false;  // the fit wandered where the data no longer determine it
    }
  }

  result.log_beta = problem.log_beta();
  result.log_beta_sd.assign(job.species.size(), nan);
  result.titrations.resize(job.titrations.size());
  for (std::size_t t = 0; t < job.titrations.size(); ++t) {
    result.titrations[t].mmol = problem.mmol()[t];
    result.titrations[t].mmol_sd.assign(job.components.size(), nan);
  }
  for (std::size_t c = 0; c < p; ++c) {
    const Parameter& par = problem.params()[c];
    if (par.is_mmol)
      result.titrations[par.titration].mmol_sd[par.index] = result.sd[c];
    else
      result.log_beta_sd[par.index] = result.sd[c];
  }

  result.points = problem.all_points();
  double sum2 = 0;
  std::vector<double> sum2_t(job.titrations.size(), 0);
  for (const PointResult& r : result.points) {
    if (!r.used) continue;
    sum2 += r.residual * r.residual;
    sum2_t[r.titration] += r.residual * r.residual;
    ++result.titrations[r.titration].points_used;
  }
  result.sigma_ph = std::sqrt(sum2 / dof);
  for (std::size_t t = 0; t < job.titrations.size(); ++t) {
    const std::size_t used = result.titrations[t].points_used;
    result.titrations[t].sigma_ph =
        used > 0 ? std::sqrt(sum2_t[t] / static_cast<double>(used)) : nan;
  }
  return result;
}

Job fitted_job(const Job& job, const FitResult& result) {
  Job out = job;
  for (std::size_t i = 0; i < out.species.size() && i < result.log_beta.size(); ++i)
    out.species[i].log_beta = result.log_beta[i];
  for (std::size_t t = 0; t < out.titrations.size() && t < result.titrations.size(); ++t)
    out.titrations[t].initial_mmol = result.titrations[t].mmol;
  return out;
}

std::vector<double> calculated_ph(const Job& job, std::size_t titration,
                                  const std::vector<double>& volumes_ml) {
  const std::size_t n = job.components.size();
  const Titration& ti = job.titrations.at(titration);
  Speciation speciation(job.species, n);
  std::vector<double> total(n), u(n), previous(n);
  std::vector<Role> role(n);
  bool have_previous = false;
  std::vector<double> out;
  out.reserve(volumes_ml.size());
  for (double v : volumes_ml) {
    point_totals(ti, ti.initial_mmol, v, job.proton, total.data(), role.data());
    if (have_previous)
      u = previous;
    else
      cold_start(total.data(), n, job.proton, u.data());
    SolveStatus status = speciation.solve(total.data(), role.data(), u.data());
    if (status != SolveStatus::solved && have_previous) {
      cold_start(total.data(), n, job.proton, u.data());
      status = speciation.solve(total.data(), role.data(), u.data());
    }
    if (status == SolveStatus::solved) {
      out.push_back(-u[job.proton] / ln10);
      previous = u;
      have_previous = true;
    } else {
      out.push_back(nan);
    }
  }
  return out;
}

Distribution distribution(const Job& job, const std::vector<double>& total_conc,
                          std::size_t component, const std::vector<double>& ph) {
  const std::size_t n = job.components.size();
  const std::size_t ns = job.species.size();
  Distribution d;
  d.ph = ph;
  for (const Component& c : job.components) d.names.push_back(c.name);
  for (const Species& s : job.species) d.names.push_back(s.name);
  Speciation speciation(job.species, n);
  std::vector<double> total(n), u(n), previous(n);
  std::vector<Role> role(n);
  bool have_previous = false;
  for (std::size_t k = 0; k < n; ++k) {
    total[k] = k < total_conc.size() ? total_conc[k] : 0;
    role[k] = k == job.proton ? Role::fixed : total[k] == 0 ? Role::absent : Role::balance;
  }
  const double t_component = total[component];
  for (double p : ph) {
    if (have_previous)
      u = previous;
    else
      cold_start(total.data(), n, job.proton, u.data());
    u[job.proton] = -p * ln10;
    SolveStatus status = speciation.solve(total.data(), role.data(), u.data());
    if (status != SolveStatus::solved && have_previous) {
      cold_start(total.data(), n, job.proton, u.data());
      u[job.proton] = -p * ln10;
      status = speciation.solve(total.data(), role.data(), u.data());
    }
    std::vector<double> conc(n + ns, nan), percent(n + ns, nan);
    if (status == SolveStatus::solved) {
      previous = u;
      have_previous = true;
      for (std::size_t k = 0; k < n; ++k) {
        conc[k] = speciation.free_conc()(static_cast<Eigen::Index>(k));
        percent[k] = k == component && t_component != 0 ? 100 * conc[k] / t_component : 0;
      }
      for (std::size_t i = 0; i < ns; ++i) {
        conc[n + i] = speciation.species_conc()(static_cast<Eigen::Index>(i));
        const int a = job.species[i].stoich[component];
        percent[n + i] = t_component != 0 ? 100 * std::abs(a) * conc[n + i] / t_component : 0;
      }
    }
    d.conc.push_back(std::move(conc));
    d.percent.push_back(std::move(percent));
  }
  return d;
}

}  // namespace eq
