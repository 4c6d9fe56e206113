// speciation.h: the free concentrations of the components that satisfy every mass balance at
// one point, and the derivatives a least-squares fit needs from the solved system.
#pragma once

#include <Eigen/Dense>
#include <cstddef>
#include <vector>

#include "model.h"

namespace eq {

// How a component enters one solution.
enum class Role : unsigned char {
  balance,  // its total is given; its free concentration is solved for
  fixed,    // its free concentration is given (a pH grid fixes the proton)
  absent,   // total 0 and no free form: species that contain it are left out
};

enum class SolveStatus { solved, no_solution };

// Solves the mass balances of one model at one point after another. Newton's method on the
// natural logarithms u of the free concentrations minimises the convex function
//   f(u) = sum_k x_k + sum_i c_i - sum_k T_k u_k,
// whose gradient is the balance residual and whose Hessian is the balance Jacobian; a
// backtracking line search on f therefore converges from any start. The workspace is sized
// once; solving allocates nothing.
class Speciation {
 public:
  Speciation(const std::vector<Species>& species, std::size_t components);

  std::size_t components() const { return n_; }
  std::size_t species() const { return static_cast<std::size_t>(a_.rows()); }

  // Decadic log beta of every listed species, in the job's order.
  void set_log_beta(const std::vector<double>& log_beta);

  // Solves for the totals `total` (mol/L; ignored where the role is not balance). `ln_free`
  // holds the start (ln of the free concentrations; a fixed component's value is kept) and
  // receives the solution. Components whose role is absent keep their entry unchanged.
  SolveStatus solve(const double* total, const Role* role, double* ln_free);

  // After a successful solve: the concentrations of the listed species (mol/L) and of the free
  // components (exp of ln_free, 0 where absent).
  const Eigen::VectorXd& species_conc() const { return c_; }
  const Eigen::VectorXd& free_conc() const { return x_; }
  int iterations() const { return iterations_; }

  // After a successful solve, with component `k` solved by its balance: the derivatives of
  // ln x_k with respect to every total (d ln x_k / d T_m, L/mol) and to every species' natural
  // log beta (d ln x_k / d ln beta_i), from the implicit function theorem on the balances.
  void sensitivities(std::size_t k, Eigen::VectorXd& d_total, Eigen::VectorXd& d_ln_beta);

 private:
  void evaluate(const Eigen::VectorXd& u);  // c_, x_, f_, grad_, scale_ at u
  void jacobian();

  std::size_t n_;
  Eigen::MatrixXd a_;        // species x components: stoichiometric coefficients
  Eigen::VectorXd ln_beta_;  // natural log beta per species
  std::vector<bool>
      has_negative_;  // per component: some species holds it with a negative coefficient
  // The nonzero products a_ik a_il (k >= l) of every species: the Jacobian's terms.
  struct Term {
    Eigen::Index species, k, l;
    double product;
  };
  std::vector<Term> terms_;

  // The current point.
  const double* total_ = nullptr;
  const Role* role_ = nullptr;
  std::vector<unsigned char> species_on_;  // species free of absent components
  bool all_species_on_ = true;
  bool all_balance_ = true;

  // Workspace.
  Eigen::VectorXd u_, u_try_, step_, c_, x_, grad_, scale_, rhs_, sol_, scale_diag_;
  Eigen::MatrixXd jac_;
  Eigen::LLT<Eigen::MatrixXd> llt_;
  double f_ = 0;
  bool factored_ = false;  // llt_ holds the Jacobian at the solution
  int iterations_ = 0;
};

}  // namespace eq
