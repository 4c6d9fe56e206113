// speciation.cpp: Newton's method with a line search on the logarithms of the free
// concentrations, and the implicit-function derivatives of the solved balances.
#include "speciation.h"

#include <algorithm>
#include <cmath>

namespace eq {

namespace {
constexpr int max_iterations = 500;
// ln units: a step of more than about four decades is cut, so that no trial overflows exp.
constexpr double max_step = 10.0;
// Free concentrations beyond exp(+-690) are outside doubles' range: the balances have no
// finite solution (a total that no species can carry, a base excess without hydroxide).
constexpr double ln_bound = 690.0;
constexpr double tolerance = 1e-12;  // largest residual relative to the terms of its balance
constexpr double roundoff_tolerance = 1e-9;  // accepted when rounding stops the line search
constexpr double ln10 = 2.302585092994045684;
}  // namespace

Speciation::Speciation(const std::vector<Species>& species, std::size_t components)
    : n_(components),
      a_(static_cast<Eigen::Index>(species.size()), static_cast<Eigen::Index>(components)),
      ln_beta_(static_cast<Eigen::Index>(species.size())),
      has_negative_(components, false),
      species_on_(species.size(), 1),
      llt_(static_cast<Eigen::Index>(components)) {
  const auto n = static_cast<Eigen::Index>(components);
  for (Eigen::Index i = 0; i < a_.rows(); ++i) {
    const Species& s = species[static_cast<std::size_t>(i)];
    ln_beta_(i) = s.log_beta * ln10;
    for (Eigen::Index k = 0; k < n; ++k) {
      const int coefficient = s.stoich[static_cast<std::size_t>(k)];
      a_(i, k) = coefficient;
      if (coefficient < 0) has_negative_[static_cast<std::size_t>(k)] = true;
    }
    for (Eigen::Index k = 0; k < n; ++k)
      for (Eigen::Index l = 0; l <= k; ++l)
        if (a_(i, k) != 0 && a_(i, l) != 0) terms_.push_back({i, k, l, a_(i, k) * a_(i, l)});
  }
  u_.setZero(n);
  u_try_.setZero(n);
  step_.setZero(n);
  x_.setZero(n);
  grad_.setZero(n);
  scale_.setZero(n);
  scale_diag_.setZero(n);
  rhs_.setZero(n);
  sol_.setZero(n);
  c_.setZero(a_.rows());
  jac_.setZero(n, n);
}

void Speciation::set_log_beta(const std::vector<double>& log_beta) {
  for (Eigen::Index i = 0; i < ln_beta_.size(); ++i)
    ln_beta_(i) = log_beta[static_cast<std::size_t>(i)] * ln10;
}

void Speciation::evaluate(const Eigen::VectorXd& u) {
  const auto n = static_cast<Eigen::Index>(n_);
  f_ = 0;
  for (Eigen::Index k = 0; k < n; ++k) {
    const auto kk = static_cast<std::size_t>(k);
    if (role_[kk] == Role::absent) {
      x_(k) = 0;
      grad_(k) = 0;
      scale_(k) = 1;
      continue;
    }
    x_(k) = std::exp(u(k));
    f_ += x_(k);
    if (role_[kk] == Role::balance) {
      f_ -= total_[kk] * u(k);
      grad_(k) = x_(k) - total_[kk];
      scale_(k) = x_(k) + std::abs(total_[kk]);
    } else {
      grad_(k) = 0;
      scale_(k) = 1;
    }
  }
  for (Eigen::Index i = 0; i < a_.rows(); ++i) {
    if (!all_species_on_ && !species_on_[static_cast<std::size_t>(i)]) {
      c_(i) = 0;
      continue;
    }
    double s = ln_beta_(i);
    for (Eigen::Index k = 0; k < n; ++k)
      if (a_(i, k) != 0) s += a_(i, k) * u(k);
    const double c = std::exp(s);
    c_(i) = c;
    f_ += c;
    for (Eigen::Index k = 0; k < n; ++k) {
      if (a_(i, k) == 0 || role_[static_cast<std::size_t>(k)] != Role::balance) continue;
      grad_(k) += a_(i, k) * c;
      scale_(k) += std::abs(a_(i, k)) * c;
    }
  }
}

// The Hessian of f (the balance Jacobian d T_calc / d u), with unit rows for the components
// that are not solved, scaled to a unit diagonal and factorised.
void Speciation::jacobian() {
  const auto n = static_cast<Eigen::Index>(n_);
  jac_.setZero();
  for (Eigen::Index k = 0; k < n; ++k)
    if (role_[static_cast<std::size_t>(k)] == Role::balance) jac_(k, k) = x_(k);
  for (const Term& t : terms_) {
    if (!all_balance_ && (role_[static_cast<std::size_t>(t.k)] != Role::balance ||
                          role_[static_cast<std::size_t>(t.l)] != Role::balance))
      continue;
    jac_(t.k, t.l) += t.product * c_(t.species);
  }
  for (Eigen::Index k = 0; k < n; ++k) {
    if (role_[static_cast<std::size_t>(k)] != Role::balance) jac_(k, k) = 1;
    rhs_(k) = 1 / std::sqrt(jac_(k, k));  // the diagonal scaling
  }
  for (Eigen::Index k = 0; k < n; ++k)
    for (Eigen::Index l = 0; l <= k; ++l) {
      jac_(k, l) *= rhs_(k) * rhs_(l);
      jac_(l, k) = jac_(k, l);
    }
  llt_.compute(jac_);
  scale_diag_ = rhs_;
}

SolveStatus Speciation::solve(const double* total, const Role* role, double* ln_free) {
  const auto n = static_cast<Eigen::Index>(n_);
  total_ = total;
  role_ = role;
  factored_ = false;
  iterations_ = 0;

  // Species holding an absent component are left out; an absent component that a species
  // holds with a negative coefficient would make that species infinite.
  all_species_on_ = true;
  all_balance_ = true;
  for (std::size_t k = 0; k < n_; ++k) {
    if (role[k] == Role::absent) all_species_on_ = false;
    if (role[k] != Role::balance) all_balance_ = false;
  }
  if (!all_species_on_) {
    for (Eigen::Index i = 0; i < a_.rows(); ++i) {
      bool on = true;
      for (Eigen::Index k = 0; k < n; ++k)
        if (a_(i, k) != 0 && role[static_cast<std::size_t>(k)] == Role::absent) {
          if (a_(i, k) < 0) return SolveStatus::no_solution;
          on = false;
        }
      species_on_[static_cast<std::size_t>(i)] = on;
    }
  }
  for (Eigen::Index k = 0; k < n; ++k) {
    const auto kk = static_cast<std::size_t>(k);
    if (role[kk] == Role::absent) {
      u_(k) = 0;  // unused: every species that holds it is off
      continue;
    }
    u_(k) = ln_free[kk];
    if (!std::isfinite(u_(k)) || std::abs(u_(k)) > ln_bound) return SolveStatus::no_solution;
    // A total that only positive amounts of species can make must be positive.
    if (role[kk] == Role::balance && !(total[kk] > 0) && !has_negative_[kk])
      return SolveStatus::no_solution;
  }

  evaluate(u_);
  auto residual = [&]() {
    double worst = 0;
    for (Eigen::Index k = 0; k < n; ++k) worst = std::max(worst, std::abs(grad_(k)) / scale_(k));
    return worst;
  };
  double res = residual();
  if (!std::isfinite(f_)) return SolveStatus::no_solution;
  while (res > tolerance) {
    if (++iterations_ > max_iterations) return SolveStatus::no_solution;
    jacobian();
    // A Jacobian that rounding made singular (two components bound in one dominant species)
    // has no Newton step; the diagonal step below serves then.
    const bool newton = llt_.info() == Eigen::Success;
    for (Eigen::Index k = 0; k < n; ++k) sol_(k) = -grad_(k) * scale_diag_(k);
    if (newton) llt_.solveInPlace(sol_);
    const double f0 = f_;
    const double res0 = res;
    // Rounding in f near the solution: sum of magnitudes of its terms times a few ulps.
    double f_noise = 0;
    for (Eigen::Index k = 0; k < n; ++k) {
      f_noise += x_(k);
      if (role[static_cast<std::size_t>(k)] == Role::balance)
        f_noise += std::abs(total[static_cast<std::size_t>(k)] * u_(k));
    }
    f_noise = (f_noise + c_.sum()) * 1e-14;
    // Backtracking along step_ until f falls enough (or, within rounding of f, the
    // balances improve).
    auto line_search = [&]() {
      const double slope = grad_.dot(step_);
      if (!(slope < 0)) return false;
      double t = 1;
      for (int halving = 0; halving < 60; ++halving, t *= 0.5) {
        u_try_ = u_ + t * step_;
        evaluate(u_try_);
        if (!std::isfinite(f_)) continue;
        const double res_try = residual();
        if (f_ <= f0 + 1e-4 * t * slope || (res_try < res0 && f_ <= f0 + f_noise)) {
          res = res_try;
          return true;
        }
      }
      return false;
    };
    // The Newton step, shortened as a whole to max_step; should that fail (a component with
    // a tiny free concentration can ask for thousands of ln units and so shorten the others'
    // steps to nothing), the Newton step with each component cut to max_step; should rounding
    // in a badly scaled Jacobian spoil both, the diagonal step, which always descends.
    bool accepted = false;
    if (newton) {
      double longest = 0;
      for (Eigen::Index k = 0; k < n; ++k)
        longest = std::max(longest, std::abs(sol_(k) * scale_diag_(k)));
      const double shorten = longest > max_step ? max_step / longest : 1.0;
      for (Eigen::Index k = 0; k < n; ++k) step_(k) = sol_(k) * scale_diag_(k) * shorten;
      accepted = step_.allFinite() && line_search();
      if (!accepted && shorten < 1) {
        for (Eigen::Index k = 0; k < n; ++k)
          step_(k) = std::clamp(sol_(k) * scale_diag_(k), -max_step, max_step);
        accepted = step_.allFinite() && line_search();
      }
    }
    if (!accepted) {
      for (Eigen::Index k = 0; k < n; ++k)
        step_(k) = std::clamp(-grad_(k) * scale_diag_(k) * scale_diag_(k), -max_step, max_step);
      accepted = step_.allFinite() && line_search();
    }
    if (!accepted) {
      u_try_ = u_;
      evaluate(u_);
      if (res0 <= roundoff_tolerance) break;  // as close as rounding lets the balances get
      return SolveStatus::no_solution;
    }
    u_.swap(u_try_);
    if (u_.cwiseAbs().maxCoeff() > ln_bound) return SolveStatus::no_solution;
  }
  for (Eigen::Index k = 0; k < n; ++k)
    if (role[static_cast<std::size_t>(k)] != Role::absent)
      ln_free[static_cast<std::size_t>(k)] = u_(k);
  return SolveStatus::solved;
}

void Speciation::sensitivities(std::size_t k, Eigen::VectorXd& d_total,
                               Eigen::VectorXd& d_ln_beta) {
  if (!factored_) {
    jacobian();
    factored_ = true;
  }
  const auto n = static_cast<Eigen::Index>(n_);
  const auto kk = static_cast<Eigen::Index>(k);
  // z = J^-1 e_k, in the scaled system: J = S^-1 Js S^-1, so z = S Js^-1 S e_k.
  sol_.setZero();
  sol_(kk) = scale_diag_(kk);
  llt_.solveInPlace(sol_);
  for (Eigen::Index m = 0; m < n; ++m)
    d_total(m) = role_[static_cast<std::size_t>(m)] == Role::balance ? sol_(m) * scale_diag_(m) : 0;
  for (Eigen::Index i = 0; i < a_.rows(); ++i)
    d_ln_beta(i) = c_(i) == 0 ? 0 : -c_(i) * a_.row(i).dot(d_total);
}

}  // namespace eq
