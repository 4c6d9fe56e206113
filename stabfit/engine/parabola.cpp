// parabola.cpp: the parabolic minimum: its dialogue, the vertex and the predicted sigma by
// Cramer's rule.
#include "parabola.h"

#include "determinant.h"
#include "prompt.h"

namespace stab {

namespace {

// clang-format off
constexpr rec::Layout heading         = rec::layout("(' SUPPLY 3 PAIRS OF DATA, GET PARABOLIC MINIMUM')");
constexpr rec::Layout parameter_prompt = rec::layout(R"((' ENTER PARAMETER',I2,' ? ',\))");
constexpr rec::Layout sigma_prompt    = rec::layout(R"((' ENTER SIGMA',I2,'     ? ',\))");
constexpr rec::Layout pair_answer     = rec::layout("(D16.6)");
constexpr rec::Layout cannot          = rec::layout("(' CANNOT EVALUATE MINIMUM WITH PRESENT DATA')");
constexpr rec::Layout result          = rec::layout(
    "(3(1X,2F16.6,/),/,' PARABOLIC MINIMUM=',F16.6,8X,'PREDICTED SIG=',F16.6,/)");
// clang-format on

}  // namespace

void parabolic_minimum(State& st) {
  const bool automatic = st.automatic_mode == 1;
  double* x = st.parab_parameter;
  double* y = st.parab_sigma;
  if (!automatic) {
    rec::write_list(st.terminal, heading);
    for (int i = 1; i <= 3; ++i) {
      ask(st, parameter_prompt, {i}, pair_answer, {x[i]}, "ENTER PARAMETER ?");
      ask(st, sigma_prompt, {i}, pair_answer, {y[i]}, "ENTER SIGMA ?");
    }
  }

  const double numerator =
      x[1] * x[1] * (y[3] - y[2]) - x[2] * x[2] * (y[3] - y[1]) + x[3] * x[3] * (y[2] - y[1]);
  const double denominator = x[1] * (y[3] - y[2]) - x[2] * (y[3] - y[1]) + x[3] * (y[2] - y[1]);
  if (denominator == 0.0) {  // the three points lie on a straight line
    rec::write_list(st.terminal, cannot);
    return;
  }
  st.parab_minimum = numerator / denominator / 2.0;

  // y - y3 = a u^2 + b u + c with u = x - x3, through the three points.
  det::Matrix A{};
  double rhs[4] = {};
  for (int r = 1; r <= 2; ++r) {
    const double u = x[r] - x[3];
    A.a[r][1] = u * u;
    A.a[r][2] = u;
    A.a[r][3] = 1.0;
    rhs[r] = y[r] - y[3];
  }
  A.a[3][3] = 1.0;
  double D = 0;
  double Dk[4] = {};
  det::cramer(A, rhs, 3, st.det_matrix, D, Dk);
  if (D == 0.0) {  // two parameter values coincide
    rec::write_list(st.terminal, cannot);
    return;
  }
  const double a = Dk[1] / D, b = Dk[2] / D, c = Dk[3] / D;
  const double m = st.parab_minimum;
  const double predicted = (m - x[3]) * (m - x[3]) * a + (m - x[3]) * b + y[3] + c;
  if (!automatic)
    rec::write_list(st.terminal, result, {x[1], y[1], x[2], y[2], x[3], y[3], m, predicted});
}

}  // namespace stab
