// dialog.cpp: the run's one pass of questions: the startup line, banner, grid and volume,
// report unit, model file, solubility products, echo, omit list, denominator and minimum.
#include <algorithm>
#include <string_view>
#include <utility>

#include "fracdist.h"
#include "support.h"

namespace fd {

namespace {

// Writes the prompt and reads the answer, asking again while it cannot be read. The end of
// input ends the program.
void ask(State& st, const rec::Layout& prompt, std::span<const rec::Item> prompt_items,
         const rec::Layout& answer, std::span<const rec::Target> targets, const char* question) {
  // Each unreadable answer writes the prompt again before the next read, so the question shows
  // once per attempt; only `ok` leaves the loop.
  for (;;) {
    rec::write_list(st.term, prompt, prompt_items);
    switch (rec::read_list(st.keyboard, answer, targets)) {
      case rec::ReadStatus::ok: return;
      case rec::ReadStatus::end_of_input: sup::input_ended(question);
      case rec::ReadStatus::unreadable: break;
    }
  }
}

void ask(State& st, const rec::Layout& prompt, const rec::Layout& answer, rec::Target target,
         const char* question) {
  // One target with no prompt items: the form used for every single-value question.
  ask(st, prompt, {}, answer, {&target, 1}, question);
}

// Three tolerances on a line of their own, before anything is written. An empty line, or
// the end of input, leaves zeros: the defaults of the solid search.
void read_startup_line(State& st) {
  // Three F10.6 fields fill the step tolerance, the log tolerance and the trace switch, in that
  // order.
  static constexpr rec::Layout L = rec::layout("(3F10.6)");
  for (;;) {
    switch (
        rec::read_list(st.keyboard, L, {st.step_tolerance, st.log_tolerance, st.trace_switch})) {
      case rec::ReadStatus::ok:
      case rec::ReadStatus::end_of_input: return;
      case rec::ReadStatus::unreadable: break;  // there is no prompt to repeat: read on
    }
  }
}

// The banner goes only to the terminal: it is written before the report unit has been asked, so no
// report file exists yet.
void write_banner(State& st) {
  // clang-format off
  static constexpr rec::Layout title = rec::layout("(/,/,/,/,/,' SPECIES DISTRIBUTION PROGRAM',/,/)");
  static constexpr rec::Layout version = rec::layout("(' FRACDIST vers.10-10-91',/,/)");
  static constexpr rec::Layout house = rec::layout("(' KOLVENIX',/,/)");
  static constexpr rec::Layout files = rec::layout(
      "(' PROGRAM FILES (program will ask for filenames)',/,"
      "'     INPUT:         UNIT 1',/,"
      "'     PLOTFILE:      UNIT 7 suggested name: FOR007.DAT',/,"
      "'     WRITE:         UNIT 8 (OPTIONAL)',/,/,"
      "'     Stoichiometry input (1I2,1I3)')");
  static constexpr rec::Layout defaults = rec::layout(
      "(' PROGRAM DEFAULTS:',/,"
      "'     INITIAL pH:            2.00',/,"
      "'     FINAL   pH:           10.00 + INITIAL pH',/,"
      "'     pH INCREMENT:           100 equally spaced points',/,"
      "'     VOLUME (mL):          50.00 if missing from input file',/,"
      "'     DENOMINATOR COMPONENT:    1')");
  // clang-format on
  for (const rec::Layout* L : {&title, &version, &house, &files, &defaults})
    rec::write_list(st.term, *L);
}

void ask_grid_volume_and_report(State& st) {
  static constexpr rec::Layout f10_3 = rec::layout("(F10.3)");
  static constexpr rec::Layout i2 = rec::layout("(2I2)");
  static constexpr rec::Layout initial = rec::layout(R"((1X,' INITIAL PH ?',\))");
  static constexpr rec::Layout final_ph = rec::layout(R"((1X,' FINAL PH ?',\))");
  static constexpr rec::Layout increment = rec::layout(R"((1X,' PH INCREMENT ?',\))");
  static constexpr rec::Layout volume = rec::layout(R"((' VOLUME ?',\))");
  static constexpr rec::Layout report = rec::layout(R"((1X,' OPTIONAL WRITE FILE NUMBER ?',\))");
  // A zero answer here is not final: apply_grid_defaults replaces zero pH values once the title is
  // read, and a zero volume falls back to the model file's volume and then to 50 mL.
  ask(st, initial, f10_3, st.ph_initial, "INITIAL PH ?");
  ask(st, final_ph, f10_3, st.ph_final, "FINAL PH ?");
  ask(st, increment, f10_3, st.ph_step, "PH INCREMENT ?");
  ask(st, volume, f10_3, st.volume_ml, "VOLUME ?");
  // Units 1 and 7 are the model and plot files, 9 and 10 the percent and concentration
  // files: a report on any of them would mix two files into one.
  do {
    ask(st, report, i2, st.report_unit, "OPTIONAL WRITE FILE NUMBER ?");
  } while (st.report_unit == 1 || st.report_unit == 7 || st.report_unit == 9 ||
           st.report_unit == 10);
}

void apply_grid_defaults(State& st) {
  // Order matters: the final pH default uses the initial pH after its own default, and the step
  // uses both. With all three zero: initial 2.0, final about 12.001, step about 0.10001.
  if (st.ph_initial == 0) st.ph_initial = 2.0;
  // The float literal is widened to double, so the span keeps the single-precision rounding of
  // 10.001 rather than the double nearest 10.001.
  if (st.ph_final == 0) st.ph_final = st.ph_initial + static_cast<double>(10.001f);
  if (st.ph_step == 0) st.ph_step = (st.ph_final - st.ph_initial) / 100;
  st.ph = st.ph_initial;
}

// The view spans the full fixed width, trailing blanks included, so echoed names keep the A8
// column width.
std::string_view name_of(const State& st, int k) {
  return {st.component_name[k], static_cast<std::size_t>(name_len)};
}

void echo_entry(State& st, int j) {
  // One echo line per entry: its number, log beta, then each component's coefficient followed by
  // that component's name.
  static constexpr rec::Layout L = rec::layout("(1X,0P,I2,1X,F9.4,1X,8(I3,A8))");
  rec::ItemList<3 + 2 * max_components> items;
  items.add(j);
  items.add(st.log_beta[j]);
  for (int k = 1; k <= st.component_count; ++k) {
    items.add(st.stoich[j][k]);
    items.add(name_of(st, k));
  }
  write_both(st, L, items.span());
}

void echo_model(State& st) {
  static constexpr rec::Layout title = rec::layout("(1X,A)");
  static constexpr rec::Layout components = rec::layout("(1X,' COMPONENTS:')");
  static constexpr rec::Layout component =
      rec::layout("(0P,I9,A9,F11.5,' MILLIMOLES',8X,1P,E11.2,' MOL/LITER')");
  static constexpr rec::Layout species =
      rec::layout("('  SPECIES:',/,5X,'LOG BETA',3X,'COMPOSITION')");
  static constexpr rec::Layout solids = rec::layout("(' SOLUBILITY PRODUCTS:')");
  // Only the terminal gets the title here; run_dialog has already written it to the report right
  // after reading it, so it is not repeated there.
  rec::write_list(st.term, title, {std::string_view(st.title, title_len)});
  write_both(st, components, {});
  for (int i = 1; i <= st.component_count; ++i) {
    const rec::Item items[] = {i, name_of(st, i), st.mmol[i], st.total_conc[i]};
    write_both(st, component, items);
  }
  write_both(st, species, {});
  for (int j = 1; j <= st.species_count; ++j) echo_entry(st, j);
  // Solubility products are stored directly after the species, at ns+1 to ns+solid_count, so
  // echo_entry serves both.
  if (st.solid_count > 0) {
    write_both(st, solids, {});
    for (int j = st.species_count + 1; j <= st.species_count + st.solid_count; ++j)
      echo_entry(st, j);
  }
}

// Species numbers left out of the listings, asked in blocks of 40. A repeated or
// out-of-range entry omits nothing more, so the count of listed entries always matches
// the lines per point of the plot file.
void ask_omit_list(State& st) {
  static constexpr rec::Layout prompt =
      rec::layout(R"((' ENTER SPECIES NOS. NOT TO LIST (',I2,'-',I2,')',\))");
  static constexpr rec::Layout answer = rec::layout("(40I2)");
  const int ns = st.species_count;
  // Blocks cover 1-40, 41-80 and so on; with 95 species the third block asks for 81-95 and has 15
  // targets. With no species the one prompt reads (1- 0) and takes no fields.
  int first = 1, last = std::min(40, ns);
  do {
    // Zeroed first, so blank fields leave 0, which matches no entry number.
    std::int32_t block[40] = {};
    const int count = std::max(0, last - first + 1);
    rec::TargetList<40> targets;
    for (int e = 0; e < count; ++e) targets.add(block[e]);
    const rec::Item items[] = {first, last};
    ask(st, prompt, items, answer, targets.span(),
        "ENTER SPECIES NOS. NOT TO LIST");
    for (int e = 0; e < count; ++e) st.omit_list[first + e] = block[e];
    first += 40;
    last = std::min(last + 40, ns);
  } while (first <= ns);
  // A negative first entry means: omit the last two species. With 12 species, the first two
  // entries become 12 and 11; the later entries stay as entered.
  if (st.omit_list[1] < 0) {
    st.omit_list[1] = ns;
    st.omit_list[2] = ns - 1;
  }
  const int entries = ns + st.solid_count;
  st.listed_count = 0;
  // Solids are checked as well, numbered after the species, so a solid is left out by entering its
  // number. Each entry is tested once, so a number entered twice still removes one entry.
  for (int j = 1; j <= entries; ++j) {
    st.listed[j] = std::find(st.omit_list + 1, st.omit_list + ns + 1, j) == st.omit_list + ns + 1;
    if (st.listed[j]) ++st.listed_count;
  }
  if (st.report_unit > 0) {
    static constexpr rec::Layout omitted =
        rec::layout("(' SPECIES OMITTED FROM LISTING:',/,(5X,10I4))");
    static constexpr rec::Layout header = rec::layout("(1X,'LOG BETA',6X,'CONC.',1X,'PER CENT ')");
    rec::ItemList<max_entries> items;
    // Only the species-range slots are listed, zeros from blank fields included.
    for (int j = 1; j <= ns; ++j) items.add(st.omit_list[j]);
    // use_unit opens the report file on this first use if it is not open yet.
    rec::Out& out = use_unit(st, st.report);
    rec::write_list(out, omitted, items.span());
    rec::write_list(out, header);
  }
}

}  // namespace

void write_both(State& st, const rec::Layout& L, std::span<const rec::Item> items) {
  rec::write_list(st.term, L, items);
  if (st.report_unit > 0) rec::write_list(use_unit(st, st.report), L, items);
}

void run_dialog(State& st) {
  read_startup_line(st);
  write_banner(st);
  ask_grid_volume_and_report(st);
  // Unit numbers are fixed here, after the report question and before open_model. A report number
  // of zero or below means no report, as every write checks report_unit > 0.
  st.report.number = st.report_unit;
  st.plot.number = 7;
  st.percent.number = 9;
  st.concentration.number = 10;

  open_model(st);
  read_title(st);
  if (st.report_unit > 0) {
    static constexpr rec::Layout title = rec::layout("(1X,A)");
    rec::write_list(use_unit(st, st.report), title, {std::string_view(st.title, title_len)});
  }
  apply_grid_defaults(st);
  read_components_and_species(st);

  static constexpr rec::Layout solids = rec::layout(R"((' NUMBER OF SOLUBILITY PRODUCTS?',\))");
  static constexpr rec::Layout i2 = rec::layout("(2I2)");
  // The count decides how many solubility product lines read_solid_lines takes after the species
  // terminator line; a negative answer reads none.
  ask(st, solids, i2, st.solid_count, "NUMBER OF SOLUBILITY PRODUCTS?");
  if (st.solid_count < 0) st.solid_count = 0;
  read_solid_lines(st);

  echo_model(st);
  // The omit prompt follows the echo, where the entry numbers it asks for have just been listed.
  ask_omit_list(st);

  static constexpr rec::Layout denominator =
      rec::layout(R"((' ENTER COMPONENT NUMBER AS DENOMINATOR FOR',' PERCENTAGES ?',\))");
  static constexpr rec::Layout i1 = rec::layout("(I1)");
  // With four components, an answer of 4 (the hydrogen ion) or 0 becomes 1, while 2 or 3 stand.
  ask(st, denominator, i1, st.denominator,
      "ENTER COMPONENT NUMBER AS DENOMINATOR FOR PERCENTAGES ?");
  // The hydrogen ion has no input total, so it can never be the denominator.
  if (st.denominator <= 0 || st.denominator >= st.component_count) st.denominator = 1;

  static constexpr rec::Layout minimum =
      rec::layout(R"((' ENTER MINIMUM % FOR OPTIONAL WRITE FILE ?',\))");
  static constexpr rec::Layout f10_3 = rec::layout("(F10.3)");
  // The value is stored as read; no range is enforced here.
  ask(st, minimum, f10_3, st.min_percent, "ENTER MINIMUM % FOR OPTIONAL WRITE FILE ?");

  write_plot_header(st);
}

}  // namespace fd
