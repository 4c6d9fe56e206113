// import.cpp: `eqfit import`: a classic FOR004.DAT (acidfit or stabfit) from any data file the
// readers take. Whatever the readers refuse is refused here too, so no unreadable value ever
// becomes a pH of 0; the output is replaced only once it is complete.
#include "import.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <optional>

#include "classic_export.h"
#include "data_readers.h"
#include "job_file.h"
#include "model.h"
#include "results.h"
#include "superquad.h"
#include "text_scan.h"

namespace eqfit {

namespace {

// Printed on standard output for --help, and on standard error after any usage problem.
constexpr const char* import_help =
    "usage: eqfit import --to acidfit|stabfit [DATA OPTIONS] DATA -o FOR004.DAT\n"
    "       eqfit import --to stabfit --job JOB.toml [DATA OPTIONS] DATA -o FOR004.DAT\n"
    "\n"
    "Writes a classic data file from a titration's data: for acidfit the title and each\n"
    "point's volume and pH; for stabfit also the components, amounts and species, taken from\n"
    "a job file (or from DATA itself when it is a SUPERQUAD file). A value that cannot be\n"
    "read is an error naming the file and line; nothing is written then.\n"
    "  --to acidfit|stabfit   the classic program the file is for\n"
    "  -o, --output FILE      the file to write (replaced whole)\n"
    "  --format FORMAT        csv, xy, superquad, stabfit or acidfit (default: by the file's\n"
    "                         extension, .xy xy, .sup superquad, else csv)\n"
    "  --volume-column C      the volume column, a header name or a number (default 1)\n"
    "  --ph-column C          the pH column (default 2), or\n"
    "  --emf-column C --e0 MV --slope MV   an emf column: pH = (e0 - emf) / slope\n"
    "  --titration N          the titration of a SUPERQUAD file (default 1)\n"
    "  --title TEXT           line 1 of the file (default: the job's title, else the data\n"
    "                         file's name)\n"
    "  --job FILE             (stabfit) the model and amounts: a job file (TOML) or a\n"
    "                         SUPERQUAD file\n"
    "  --job-titration N      (stabfit) whose amounts to take from the job (default 1)\n"
    "CSV: any delimiter (comma, semicolon, tab, blanks); lines starting with # and header\n"
    "lines before the first data row are skipped. Exit status: 0 written, 1 bad input,\n"
    "2 usage.\n";

// What the command line gave. `options` goes unchanged to the data readers; `format_given` tells
// parse whether --format was set, so that the extension picks the format only when it was not.
struct Options {
  std::string to;
  // These stay empty until given. parse refuses a run without `output` or `data`, so write and
  // run_import dereference them without checking.
  std::optional<std::filesystem::path> output, data, job;
  std::optional<std::string> title;
  eq::DataOptions options;
  bool format_given = false;
  // Counted from 1 as typed; write subtracts 1 to index the job's titrations.
  int job_titration = 1;
};

// Lowercased so that ".SUP" and ".sup" match alike; a path without an extension gives an empty
// string, which matches none of the extensions checked.
std::string lower_extension(const std::filesystem::path& p) {
  std::string e = p.extension().string();
  std::transform(e.begin(), e.end(), e.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return e;
}

// Takes only 1 to 9 ASCII digits, with no sign or blanks, so the largest value is 999999999 and
// std::stoi cannot overflow. "012" gives 12; "", "-3" and "1e3" give nothing.
std::optional<int> whole_number(const std::string& s) {
  if (s.empty() || s.size() > 9 || !std::all_of(s.begin(), s.end(), ::isdigit)) return std::nullopt;
  return std::stoi(s);
}

// Parses the command line; an empty string means all went well, else the usage problem.
std::string parse(const std::vector<std::string>& args, Options& o, bool& help) {
  // Options come in any order, and a repeated option overwrites the earlier value. A second data
  // file is the exception: it is refused.
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string a = args[i];
    std::optional<std::string> inline_value;
    // Only long options take the "--name=value" form. "-o=x" stays whole and is reported as an
    // unknown option, and "--title=" gives an empty title.
    if (a.rfind("--", 0) == 0 && a.find('=') != std::string::npos) {
      inline_value = a.substr(a.find('=') + 1);
      a = a.substr(0, a.find('='));
    }
    // Gives the inline text if there was one, else the next argument, consuming it by advancing i.
    // An argument that begins with "-" is still taken, so "--title -x" sets the title to "-x";
    // nullopt only when the option is last.
    auto value = [&]() -> std::optional<std::string> {
      if (inline_value) return inline_value;
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    // Reads the value with scan::number: point decimals only, finite, blanks around it allowed. It
    // stores the number and returns "", or returns the message. "--e0=405.2" stores 405.2; "--e0
    // 4,5" is refused.
    auto real = [&](std::optional<double>& into) -> std::string {
      const auto v = value();
      const std::optional<double> x = v ? eq::scan::number(*v) : std::nullopt;
      if (!x) return a + " needs a number";
      into = *x;
      return "";
    };
    // Only --e0 and --slope report through `problem`; every other option returns its message at
    // once.
    std::string problem;
    // Parsing stops here, so nothing after --help is checked, and run_import prints the help with
    // status 0.
    if (a == "--help" || a == "-h") {
      help = true;
      return "";
    } else if (a == "--to") {
      const auto v = value();
      if (!v || (*v != "acidfit" && *v != "stabfit")) return "--to needs acidfit or stabfit";
      o.to = *v;
    } else if (a == "-o" || a == "--output") {
      const auto v = value();
      if (!v || v->empty()) return a + " needs a file name";
      o.output = *v;
    } else if (a == "--format") {
      const auto v = value();
      if (!v) return "--format needs a format";
      o.options.format = *v;
      o.format_given = true;
    } else if (a == "--volume-column" || a == "--ph-column" || a == "--emf-column") {
      const auto v = value();
      // The column is kept as text, whether a header name or a number; the readers decide which it
      // is.
      if (!v || v->empty()) return a + " needs a column name or number";
      (a == "--volume-column" ? o.options.volume_column
       : a == "--ph-column"   ? o.options.ph_column
                              : o.options.emf_column) = *v;
    } else if (a == "--e0") {
      problem = real(o.options.e0);
    } else if (a == "--slope") {
      problem = real(o.options.slope);
    } else if (a == "--titration" || a == "--job-titration") {
      const auto v = value();
      const std::optional<int> n = v ? whole_number(*v) : std::nullopt;
      // whole_number already excludes signs, so this refuses only 0.
      if (!n || *n < 1) return a + " needs a number from 1";
      (a == "--titration" ? o.options.titration : o.job_titration) = *n;
    } else if (a == "--title") {
      const auto v = value();
      if (!v) return "--title needs a text";
      o.title = *v;
    } else if (a == "--job") {
      const auto v = value();
      if (!v || v->empty()) return "--job needs a file";
      o.job = *v;
    } else if (a.size() > 1 && a[0] == '-') {
      return "unknown option " + a;
    } else if (o.data) {
      return "one data file at a time";
    } else {
      o.data = a;
    }
    if (!problem.empty()) return problem;
  }
  // These checks run after the loop, so they hold whatever the order of the arguments.
  if (o.to.empty()) return "--to acidfit or --to stabfit is needed";
  if (!o.data) return "no data file given";
  if (!o.output) return "-o FILE is needed: the file to write";
  if (o.to == "acidfit" && o.job) return "--job is for --to stabfit";
  // Without --format the extension chooses: "run.XY" is read as xy, "a.Sup" as superquad, and
  // anything else, no extension included, as csv.
  if (!o.format_given) {
    const std::string e = lower_extension(*o.data);
    o.options.format = e == ".xy" ? "xy" : e == ".sup" ? "superquad" : "csv";
  }
  // A SUPERQUAD data file can serve as its own job because it carries the model and amounts; for
  // any other format they must come from --job.
  if (o.to == "stabfit" && !o.job && o.options.format != "superquad")
    return "--to stabfit needs --job JOB.toml for the model and amounts";
  return "";
}

// What does not fit the classic file is refused, naming the data and the reason.
template <typename Make>
std::string classic_text(const Options& o, Make make) {
  // Only InputError is caught and reworded; any other exception passes through to run_import
  // unchanged.
  try {
    return make();
  } catch (const eq::InputError& e) {
    // Example: "run.csv: no stabfit file: " followed by the writer's own message.
    throw eq::InputError(o.data->string() + ": no " + o.to + " file: " + e.what());
  }
}

std::string write(const Options& o) {
  // Only the file name, without its folders, becomes the default acidfit title.
  const std::string data_name = o.data->filename().string();
  if (o.to == "acidfit") {
    // Reader errors pass through unwrapped and keep their own FILE:LINE form; only errors from the
    // classic text writers get the classic_text prefix.
    const eq::DataSet d = eq::read_data(*o.data, o.options);
    return classic_text(
        o, [&] { return eq::acidfit_data_text(o.title ? *o.title : data_name, d.points); });
  }
  // stabfit: the model and the amounts of one titration of the job, the points of the data.
  const std::filesystem::path job_file = o.job ? *o.job : *o.data;
  // The choice follows the job file's own extension, not --format.
  eq::Job job = lower_extension(job_file) == ".sup" ? eq::read_superquad_job(job_file)
                                                    : eq::read_job(job_file);
  // With a separate job, --job-titration picks the titration; otherwise job and data are one file
  // and --titration picks it. parse refuses values below 1, so the size_t cannot wrap.
  // --job-titration 2 gives k = 1.
  const std::size_t k = static_cast<std::size_t>(o.job ? o.job_titration : o.options.titration) - 1;
  // k counts from 0, but the message shows k + 1, as the user typed it.
  if (k >= job.titrations.size())
    throw eq::InputError(job_file.string() + ": no titration " + std::to_string(k + 1) +
                         " (the job holds " + std::to_string(job.titrations.size()) + ")");
  // With a separate job, the data file's points replace those of titration k, so model and amounts
  // come from the job and points from the data. Without --job, the job's own points stay.
  if (o.job) job.titrations[k].points = eq::read_data(*o.data, o.options).points;
  // --title overrides the job's title for the stabfit text; without it the job's own title is
  // used.
  if (o.title) job.title = *o.title;
  return classic_text(o, [&] { return eq::stabfit_data_text(job, k); });
}

}  // namespace

// Exit status: 0 for help or a file written, 2 for a usage problem (its message is followed by the
// help), 1 for any failure in reading, formatting or writing.
int run_import(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options o;
  bool help = false;
  const std::string problem = parse(args, o, help);
  if (help) {
    out << import_help;
    return 0;
  }
  if (!problem.empty()) {
    err << "eqfit import: " << problem << "\n" << import_help;
    return 2;
  }
  try {
    // The whole text is built before write_whole is called, so a failure in reading or formatting
    // leaves an existing output file as it was.
    const std::string text = write(o);
    eq::write_whole(*o.output, text);
  } catch (const eq::InputError& e) {
    err << "eqfit: " << e.what() << '\n';
    return 1;
  } catch (const std::exception& e) {
    err << "eqfit: " << e.what() << '\n';
    return 1;
  }
  return 0;
}

// Help goes to standard output and messages to standard error.
int run_import(const std::vector<std::string>& args) {
  return run_import(args, std::cout, std::cerr);
}

}  // namespace eqfit
