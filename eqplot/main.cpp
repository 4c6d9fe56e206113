// main.cpp: eqplot, pictures of the classic programs' files: a stabfit report's fit or a
// fracdist distribution, each to an SVG file.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "classic_files.h"
#include "classic_plots.h"
#include "results.h"

namespace {

// Printed on stderr after each usage error, and on stdout with the help.
const char* const usage_text =
    "usage: eqplot stabfit [--table N] [-o OUT.svg] REPORT\n"
    "       eqplot fracdist [--model MODEL] [--component K] [-o OUT.svg] FILE\n"
    "       eqplot --help | --version\n";

const char* const help_text =
    "Draws the classic programs' results as SVG pictures, one file per picture.\n"
    "\n"
    "  eqplot stabfit REPORT     a stabfit report file (FOR001.DAT): measured pH (points) and\n"
    "                            calculated pH (line) against the a-value, the residuals under "
    "it.\n"
    "                            Points stabfit could not solve are drawn hollow, without "
    "residual.\n"
    "      --table N             the N-th RESULTS table of the file (default: the last one)\n"
    "  eqplot fracdist FILE      a fracdist plot file (FOR007.DAT) or percent file: the per cent\n"
    "                            of each species against pH, each curve named at its maximum.\n"
    "      --model MODEL         the model file of the run: names the curves of a percent file\n"
    "      --component K         only the species holding component K (number or name); by\n"
    "                            default every species but the free proton and hydroxide\n"
    "  -o OUT.svg                the picture's file (default: the input's name with .svg)\n"
    "\n"
    "Prints the name of the file written. Exit status: 0 written, 1 bad input (the message\n"
    "names the file and line), 2 usage.\n";

// Status 2, as the help text states for usage errors; bad_input gives 1.
int usage(const std::string& problem) {
  std::fprintf(stderr, "eqplot: %s\n%s", problem.c_str(), usage_text);
  return 2;
}

int bad_input(const std::string& problem) {
  std::fprintf(stderr, "eqplot: %s\n", problem.c_str());
  return 1;
}

// Digits only, at most six of them, so strtoul cannot overflow. "0" passes and each caller refuses
// it itself; a sign or an empty text is refused here.
bool whole_number(const std::string& s, std::size_t& v) {
  if (s.empty() || s.size() > 6 || s.find_first_not_of("0123456789") != std::string::npos)
    return false;
  v = static_cast<std::size_t>(std::strtoul(s.c_str(), nullptr, 10));
  return true;
}

bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  // When the two paths cannot be compared, for instance because the output does not exist yet,
  // they count as different.
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return usage("no command");
  if (args[0] == "--help" || args[0] == "-h") {
    std::fputs(usage_text, stdout);
    std::fputs("\n", stdout);
    std::fputs(help_text, stdout);
    return 0;
  }
  if (args[0] == "--version") {
    std::puts("eqplot 1.0");
    return 0;
  }
  const std::string command = args[0];
  if (command != "stabfit" && command != "fracdist")
    return usage("unknown command '" + command + "'");

  std::string input, output, model_file, component_arg;
  std::size_t table = 0;
  // Options may come in any order. Those of the other command fall to the unknown-option branch,
  // and a lone "-" is taken as a file name.
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as the option's value and moves i past it.
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) return false;
      into = args[++i];
      return true;
    };
    if (a == "-o" || a == "--output") {
      if (!value(output) || output.empty()) return usage(a + " needs a file name");
    } else if (command == "stabfit" && a == "--table") {
      std::string t;
      if (!value(t) || !whole_number(t, table) || table == 0)
        return usage("--table needs a number from 1");
    } else if (command == "fracdist" && a == "--model") {
      if (!value(model_file) || model_file.empty()) return usage("--model needs a file name");
    } else if (command == "fracdist" && a == "--component") {
      if (!value(component_arg) || component_arg.empty())
        return usage("--component needs a number or a name");
    } else if (a.size() > 1 && a[0] == '-') {
      return usage("unknown option '" + a + "'");
    } else if (input.empty()) {
      input = a;
    } else {
      return usage("one input file only ('" + a + "' is a second)");
    }
  }
  if (input.empty()) return usage("no input file");
  // "FOR001.DAT" gives "FOR001.svg".
  if (output.empty()) output = std::filesystem::path(input).replace_extension(".svg").string();
  if (same_file(input, output) || (!model_file.empty() && same_file(model_file, output)))
    return bad_input(output + ": is an input file and would be overwritten");

  std::string svg;
  try {
    if (command == "stabfit") {
      const std::vector<eqplot::ResultsTable> tables = eqplot::read_stabfit_report(input);
      // table 0 means the last table; a number past the count is refused with the count.
      if (table > tables.size())
        return bad_input(input + ": holds " + std::to_string(tables.size()) + " RESULTS table" +
                         (tables.size() == 1 ? "" : "s") + ", not " + std::to_string(table));
      const eqplot::ResultsTable& t = tables[table ? table - 1 : tables.size() - 1];
      if (t.rows.empty())
        return bad_input(input + ":" + std::to_string(t.line) + ": the RESULTS table has no rows");
      svg = eqplot::titration_drawing(t, input).str(true, "stabfit fit: " + input);
    } else {
      const eqplot::Distribution d = eqplot::read_fracdist_output(input);
      std::optional<eqplot::Model> model;
      if (!model_file.empty()) model = eqplot::read_fracdist_model(model_file);
      // Names for --component come from the model file if one is given, else from the plot file's
      // table; a percent file has no names, so only a number works there.
      const eqplot::Model& known = model ? *model : d.model;
      std::size_t component = 0;
      // A non-numeric value is matched exactly against the names, and the last equal name wins; a
      // number is used as it stands, but 0 is refused.
      if (!component_arg.empty() && !whole_number(component_arg, component)) {
        for (std::size_t k = 0; k < known.components.size(); ++k)
          if (known.components[k] == component_arg) component = k + 1;
        if (component == 0) return bad_input("no component named '" + component_arg + "'");
      } else if (!component_arg.empty() && component == 0) {
        return usage("--component counts from 1");
      }
      const eqplot::CurveChoice choice = eqplot::choose_curves(d, model, component, model_file);
      // The notes are printed as warnings, and the drawing still goes ahead.
      for (const std::string& n : choice.notes)
        std::fprintf(stderr, "eqplot: %s: %s\n", input.c_str(), n.c_str());
      if (choice.curves.empty()) return bad_input(input + ": no species to draw");
      std::string title = model ? model->title : d.title;
      if (title.empty()) title = input;
      svg = eqplot::distribution_drawing(d, choice, title)
                .str(true, "fracdist distribution: " + input);
    }
  } catch (const eqplot::FileError& e) {
    return bad_input(e.what());
  }
  // The picture is built whole before anything is written, so a bad input leaves no output file.
  try {
    eq::write_whole(output, svg);
  } catch (const eq::OutputError& e) {
    return bad_input(e.what());
  }
  // The written file's name is printed on stdout, as the help text promises.
  std::printf("%s\n", output.c_str());
  return 0;
}
