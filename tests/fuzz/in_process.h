// in_process.h: running a program inside a fuzz target, once per input: a fresh scratch
// directory as the current directory, the input's parts as the keyboard and as files, and
// fatal ends brought back to the target instead of ending the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace fz {

// The byte that ends the keyboard part of an input, and each file part but the last.
constexpr std::uint8_t part_end = 0x1e;

// One run of a program on an input laid out as
//   KEYBOARD [RS FILE_1 [RS FILE_2 ...]]          (RS is part_end)
// The keyboard part becomes standard input; the next parts become the files named in `files`,
// in order, in the scratch directory, the last named file taking the rest of the input; a
// file whose part is missing is not created. Without keyboard_part the input starts with
// FILE_1 (which thus always exists) and standard input is empty. `program` runs with the scratch
// directory as the current directory and returns the exit status of a normal end; the status of a
// fatal end (sup::fatal) is returned as well. Standard output goes to /dev/null throughout.
// The run's work is bounded by the size of the input (work_base + work_per_byte * size units
// of sup::charge_work); past that it ends with sup::work_limit_status.
constexpr long long work_base = 1000000;
constexpr long long work_per_byte = 10000;
int run_program(const std::uint8_t* data, std::size_t size,
                std::initializer_list<const char*> files, int (*program)(),
                bool keyboard_part = true);

// Runs `body` with fatal ends caught and returns its status or the fatal end's. Files of
// sup::open_file left open are closed afterwards, as the end of a process would; a file
// descriptor left open by the body (a file opened some other way) aborts with a message.
// Standard output of the body goes to /dev/null; SOURCE_DATE_EPOCH is set from the first
// call on.
int catch_fatal(int (*body)());

// The command line at the head of an input laid out as ARGUMENTS [RS REST]: one argument a
// line (NUL bytes dropped), at most `max` of them; an argument holding a slash is left out, so
// that every name a program is given stays in the scratch directory. Returns the size of the
// head with its separator (the whole input when there is none).
std::size_t take_arguments(const std::uint8_t* data, std::size_t size, std::size_t max,
                           std::vector<std::string>& arguments);

// Runs `read` on a stream reading data[0..size), with fatal ends caught as catch_fatal does,
// and closes the stream afterwards however the run ended (`read` leaves it open). Returns the
// status of `read` or of the fatal end.
int read_stream(const std::uint8_t* data, std::size_t size, int (*read)(std::FILE* stream));

// The directory the programs run in (absolute), made at first use and removed at exit.
const char* scratch_dir();
// Removes every file of the scratch directory.
void clear_scratch();

// A fault of the target's own finding: when `ok` is false, "the input was accepted, but
// <what>" on standard error and an abort, which the fuzzer reports.
void require(bool ok, const char* what);

}  // namespace fz
