// console.h: the terminal of fracdraw: lines of text and numeric items, and the answers
// typed at its questions (one line each, followed by a line end that the program writes).
#pragma once

#include <cstdio>

namespace fd {

// Where terminal lines go (standard output, or another stream in tests), from column 1.
void console_use(std::FILE* f);

void put(const char* text);
void put(const char* text, int len);
void put_item(float v);  // blank or minus, the number text, a blank
void tab(int column);    // blanks up to the column (from 1); past it, a new line first
void end_line();         // CR LF
void put_line(const char* text);

// Writes "Redo from start" on a line of its own.
void redo_from_start();

// Writes the question and "? ", reads one answer line (without its line end) and writes
// a line end. End of input ends the program. An answer longer than cap is cut to cap
// characters and `long_answer` is set.
int ask_text(const char* question, char* answer, int cap, bool* long_answer = nullptr);

// Asks until the answer reads as a number (an empty answer is 0).
float ask_number(const char* question);

}  // namespace fd
