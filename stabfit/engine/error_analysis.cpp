// error_analysis.cpp: the error analysis: its directions, the two one-step refinements, the
// estimate and the ERROR.DAT record.
#include "error_analysis.h"

#include <cmath>

#include "refine.h"

namespace stab {

namespace {

// The directions always ring the bell. The earlier build does not state the pH uncertainty.
// clang-format off
constexpr rec::Layout directions = early_build
    ? rec::layout("(A4,' ERROR ANALYSIS DIRECTIONS:',/,'     -USE \"01010101\"',/,"
                  "'     -USE BETA AND COVARYING BETAS',/,"
                  "'     -USE INCREMENT IN PROPORTION TO SIGFIT SIZE',/,"
                  "'     =RESULT WILL BE APPEAR IN FILE \"ERROR.DAT\"')")
    : rec::layout("(A4,' ERROR ANALYSIS DIRECTIONS:',/,'     -USE \"01010101\"',/,"
                  "'     -USE BETA AND COVARYING BETAS',/,"
                  "'     -USE INCREMENT IN PROPORTION TO SIGFIT SIZE',/,"
                  "'     =RESULT WILL BE APPEAR IN FILE \"ERROR.DAT\"',/,"
                  "'     -(FOR EXPECTED PH UNCERTAINTY  =',1F5.3,')',/)");
constexpr rec::Layout figures  = rec::layout("(' DLB,DXPECT,D,SIG2,SIG1',/,5F10.5)");
constexpr rec::Layout estimate = rec::layout("(' LOGBETA(',I2,')=',F10.4,'(',F10.4,')')");
// clang-format on

// A fit that did not rise at all stands for this rise (a single-precision constant), so that
// the estimate stays finite.
const double least_rise = static_cast<double>(1.0e-4f);

}  // namespace

void error_analysis(State& st) {
  if (!st.error_analysis_done) {
    for (double& e : st.log_beta_error) e = 0;
    st.error_analysis_done = true;
  }
  if constexpr (early_build)
    rec::write_list(st.terminal, directions, {rec::alert16(7)});
  else
    rec::write_list(st.terminal, directions, {rec::alert16(7), st.expected_ph_uncertainty});

  const double sigma1 = st.last_pass_sigma;
  st.automatic_mode = 0;
  refine_log_beta(st);
  const double sigma2 = st.last_pass_sigma;
  st.automatic_mode = 1;
  st.refine_increment = -st.refine_increment;
  refine_log_beta(st);
  st.automatic_mode = 0;

  double D = sigma2 - sigma1;
  if (D == 0.0) D = least_rise;
  st.beta_error_estimate = std::fabs(st.refine_increment * st.expected_ph_uncertainty / D);
  if constexpr (!early_build)
    rec::write_list(st.terminal, figures,
                    {st.refine_increment, st.expected_ph_uncertainty, D, sigma2, sigma1});
  for (rec::Out* out : {&st.terminal, &st.error_log})
    rec::write_list(*out, estimate,
                    {st.refine_beta_index, st.refine_beta_start, st.beta_error_estimate});
  if (st.refine_beta_index >= 1 && st.refine_beta_index <= max_species)
    st.log_beta_error[st.refine_beta_index] = st.beta_error_estimate;
}

}  // namespace stab
