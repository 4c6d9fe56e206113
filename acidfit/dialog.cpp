// dialog.cpp: program start, top of program, the banner and the parameter dialog with its
// redirection to FOR003.DAT.
#include "dialog.h"

#include <cerrno>
#include <cstring>

#include "support.h"

namespace acid {

namespace {

// clang-format off
constexpr rec::Layout banner = rec::layout(
    "(20X,'ACIDFIT PROGRAM BY KOLVENIX',/,20X,'10/10/91 VERSION (C++ / 2026)',A4,/,/,"
    "' file usage:',/,' FOR004.DAT INPUT  FILE (required)',/,"
    "' FOR003.DAT INPUT  FILE (optional)',/,' FOR001.DAT OUTPUT FILE (created)',/,/)");
constexpr rec::Layout redirect_note = rec::layout(
    "('  \"0\" Millimoles Redirects Input to FOR003.DAT',/,"
    "' \"-1\" Millimoles also shows FOR003.DAT Parameter Order')");
constexpr rec::Layout parameter_order = rec::layout(
    "(' Millimoles Ligand',/,' Normality of Base',/,' Initial Volume',/,' \"n\" of HnL',/,"
    "' \"m\" of H(n+m)Lm+',/,' Discard on \"a-value\"',/,' Millimoles Excess Acid',/,"
    "' pH Correction',/,' pKw',/,' % CO2 in Base',/,' pK2 (CO2)',/,' pK1 (CO2)',/,"
    "' [\"m\" and beyond are optional]',/)");

constexpr rec::Layout ask_mmol = rec::layout("(10X,'MILLIMOLES LIGAND ?')");
constexpr rec::Layout ask_normality = rec::layout("(10X,'NORMALITY OF BASE ?')");
constexpr rec::Layout ask_volume = rec::layout("(10X,'INITIAL VOLUME IN MILLILITERS ?')");
constexpr rec::Layout ask_n = rec::layout("(10X,'NUMBER OF DISSOCIABLE PROTONS ON NEUTRAL LIGAND ?')");
constexpr rec::Layout ask_m = rec::layout(
    "(10X,'NUMBER OF ADDITIONAL PROTONATIONS TO BE ','CONSIDERED ?')");
constexpr rec::Layout ask_discard = rec::layout(
    "(10X,' FRACTION OF \"A\" VALUE TO BE EXCLUDED ',/,"
    "10X,' FROM COMPUTATION ON EACH END OF INTERVAL 0.1 ?')");
constexpr rec::Layout ask_more = rec::layout(
    "(10X,'TYPE \"0\" TO SKIP REMAINING OPTIONS',/,10X,'TYPE \"1\" TO CONSIDER THEM ?')");
constexpr rec::Layout ask_acid = rec::layout("(10X,'MILLIMOLES OF EXCESS ACID ADDED ?')");
constexpr rec::Layout ask_correction = rec::layout("(10X,'PH CORRECTION ?')");
constexpr rec::Layout ask_pkw = rec::layout("(10X,'PKW ?')");
constexpr rec::Layout ask_co2 = rec::layout("(10X,'PER CENT C02 IN BASE ?')");
constexpr rec::Layout ask_co2_k = rec::layout(
    "(10X,'ENTER THE STEPWISE PROTONATION CONSTANTS ',/,"
    "10X,'FOR CO2.  NORMALLY 10.00 AND 6.16 AT 25 DEG. ?')");

constexpr rec::Layout real_answer = rec::layout("(F10.6)");
constexpr rec::Layout integer_answer = rec::layout("(I2)");
// clang-format on

constexpr const char* parameter_path = "FOR003.DAT";

// The answer source ended where the dialog cannot finish: fatal, naming the source.
[[noreturn]] void ended(State& st, const char* question) {
  if (st.input_from_file)
    sup::fatal("%s: the file ended before the answer to \"%s\"", parameter_path, question);
  sup::input_ended(question);
}

enum class Prompt : std::uint8_t {
  always,
  not_first,  // the answer is read again after a redirection, without a new prompt
  never,      // a question that the parameter file answers silently
};

// Writes the prompt and reads one answer; an unreadable line writes the prompt again and
// reads the next line. False when the source is exhausted.
template <typename T>
bool ask(State& st, const rec::Layout& prompt, const rec::Layout& form, T& value,
         Prompt mode = Prompt::always) {
  bool show = mode == Prompt::always;
  for (;;) {
    if (show) rec::write_list(st.terminal, prompt);
    switch (rec::read_list(dialog_in(st), form, {value})) {
      case rec::ReadStatus::ok: return true;
      case rec::ReadStatus::end_of_input: return false;
      case rec::ReadStatus::unreadable: break;
    }
    show = mode != Prompt::never;
  }
}

// Step 1: a positive answer is the millimoles; 0 or less switches to FOR003.DAT (a negative
// one also lists the order of its lines) and reads the answer again from there.
void ask_millimoles(State& st) {
  Prompt mode = Prompt::always;
  for (;;) {
    float mmol = 0;
    if (!ask(st, ask_mmol, real_answer, mmol, mode)) ended(st, "MILLIMOLES LIGAND ?");
    if (mmol > 0) {
      st.ligand_mmol = mmol;
      return;
    }
    if (mmol < 0) rec::write_list(st.terminal, parameter_order);
    if (!st.input_from_file) {
      if (!rec::open_read(st.parameter_file, parameter_path))
        sup::fatal("%s: cannot open the parameter file: %s", parameter_path, std::strerror(errno));
      st.input_from_file = true;
    }
    mode = Prompt::not_first;
  }
}

// The questions after the millimoles. Returns early where the dialog finishes.
void ask_parameters(State& st) {
  float normality = 0;
  if (!ask(st, ask_normality, real_answer, normality)) ended(st, "NORMALITY OF BASE ?");
  st.base_normality = normality == 0 ? default_normality : normality;

  double volume = 0;
  if (!ask(st, ask_volume, real_answer, volume)) ended(st, "INITIAL VOLUME IN MILLILITERS ?");
  st.initial_volume = volume == 0 ? default_volume : volume;

  std::int32_t n = 0;
  if (!ask(st, ask_n, integer_answer, n))
    ended(st, "NUMBER OF DISSOCIABLE PROTONS ON NEUTRAL LIGAND ?");
  st.proton_count = n;

  std::int32_t m = 0;
  if (!ask(st, ask_m, integer_answer, m)) return;
  st.extra_protonations = m;

  double discard = 0;
  if (!ask(st, ask_discard, real_answer, discard)) return;
  if (discard > 0)
    st.discard_fraction = discard;
  else if (discard < 0)
    st.discard_fraction = 0;

  if (!st.input_from_file) {
    std::int32_t more = 0;
    if (!ask(st, ask_more, integer_answer, more)) ended(st, "TYPE \"1\" TO CONSIDER THEM ?");
    if (more == 0) return;
  }

  // From the parameter file this line is read without its prompt.
  float acid = 0;
  if (!ask(st, ask_acid, real_answer, acid, st.input_from_file ? Prompt::never : Prompt::always))
    return;
  st.excess_acid_mmol = acid;

  double correction = 0;
  if (!ask(st, ask_correction, real_answer, correction)) return;
  st.ph_correction = correction;

  double pkw = 0;
  if (!ask(st, ask_pkw, real_answer, pkw)) return;
  st.pkw = pkw == 0 ? fallback_pkw : pkw;

  double co2 = 0;
  if (!ask(st, ask_co2, real_answer, co2)) return;
  st.co2_percent = co2;
  if (co2 <= 0) return;

  // Two lines after one prompt; an unreadable one asks for both again. An empty line is a
  // constant of 0 (log), with no default put in its place.
  for (;;) {
    rec::write_list(st.terminal, ask_co2_k);
    float k1 = 0;
    rec::ReadStatus s = rec::read_list(dialog_in(st), real_answer, {k1});
    if (s == rec::ReadStatus::end_of_input) return;
    if (s == rec::ReadStatus::unreadable) continue;
    st.co2_log_k1 = k1;
    float k2 = 0;
    s = rec::read_list(dialog_in(st), real_answer, {k2});
    if (s == rec::ReadStatus::end_of_input) return;
    if (s == rec::ReadStatus::unreadable) continue;
    st.co2_log_k2 = k2;
    return;
  }
}

}  // namespace

void write_banner_title(rec::Out& out) { rec::write_list(out, banner); }

void program_start(State& st) {
  st.terminal = rec::terminal_out();
  st.keyboard = rec::keyboard_in();
  st.discard_fraction = default_discard;
  if (!rec::open_write(st.report_file, "FOR001.DAT"))
    sup::fatal("FOR001.DAT: cannot create the report file: %s", std::strerror(errno));
}

void top_of_program(State& st) {
  st.first_point = 0;
  st.input_from_file = false;
  st.report_to_file = false;
  rec::write_list(st.terminal, banner, {rec::alert32(bell)});
  rec::write_list(st.terminal, redirect_note);
  st.pass_count = 0;
  st.iteration_limit = 99;
  st.command_code = 0;
  st.excess_acid_mmol = 0;
  st.ph_correction = 0;
  st.pkw = default_pkw;
  st.co2_percent = 0;
  st.co2_log_k1 = default_co2_log_k1;
  st.co2_log_k2 = default_co2_log_k2;
  ask_millimoles(st);
  ask_parameters(st);
}

void finish_dialog(State& st) {
  if (st.input_from_file) rec::close(st.parameter_file);
  st.input_from_file = false;
  st.report_to_file = false;
}

}  // namespace acid
