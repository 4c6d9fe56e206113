// support.h: what every program needs besides records: the end of a run after a fatal error
// or the end of input, and the clock (fixed by SOURCE_DATE_EPOCH for reproducible runs).
#pragma once

namespace sup {

// Writes "<program>: <message>" on standard error, flushes and closes every open file and
// exits with status 1. Nothing more is written to standard output.
[[noreturn]] void fatal(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Standard input ended while the program waited for the answer to `question`.
[[noreturn]] void input_ended(const char* question);

// Set once by main: the name used in messages on standard error.
void set_program_name(const char* name);

struct Stamp {
  int year, month, day, hour, minute, second, hundredths;
};

// The date and time to print: the instant of SOURCE_DATE_EPOCH in UTC when it is set,
// otherwise the local time.
Stamp now();

// Seconds for measuring elapsed time: constant when SOURCE_DATE_EPOCH is set.
double elapsed_clock();

}  // namespace sup
