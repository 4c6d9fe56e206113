// console.cpp: terminal lines, numeric items and typed answers.
#include "console.h"

#include <cstring>

#include "number_text.h"
#include "support.h"

namespace fd {

namespace {
std::FILE* out = stdout;
int column = 1;  // where the next character goes on the current line
}  // namespace

void console_use(std::FILE* f) {
  out = f;
  column = 1;
}

void put(const char* text, int len) {
  std::fwrite(text, 1, static_cast<std::size_t>(len), out);
  column += len;
}

void put(const char* text) { put(text, static_cast<int>(std::strlen(text))); }

void put_item(float v) {
  char t[number_text_cap + 1];
  int n = number_text(v, t);
  t[n++] = ' ';
  put(t, n);
}

void tab(int to) {
  if (column > to) end_line();
  while (column < to) put(" ", 1);
}

void end_line() {
  std::fwrite("\r\n", 1, 2, out);
  column = 1;
}

void put_line(const char* text) {
  put(text);
  end_line();
}

void redo_from_start() { put_line("Redo from start"); }

int ask_text(const char* question, char* answer, int cap, bool* long_answer) {
  put(question);
  put("? ");
  if (out != stdout) std::fflush(out);
  sup::flush_files();  // the terminal too, noting why it failed if it did
  int c = std::getc(stdin);
  if (c == EOF) sup::input_ended(*question ? question : "? (a species number)");
  int len = 0;
  bool cut = false;
  while (c != EOF && c != '\n') {
    if (c == '\r') {  // a carriage return before the line feed belongs to the line end
      int next = std::getc(stdin);
      if (next == '\n' || next == EOF) break;
      std::ungetc(next, stdin);
    }
    if (len < cap) {
      answer[len++] = static_cast<char>(c);
    } else {
      cut = true;
    }
    c = std::getc(stdin);
  }
  // The line end typed is not echoed: the program writes its own.
  answer[len] = 0;
  if (long_answer) *long_answer = cut;
  end_line();
  return len;
}

float ask_number(const char* question) {
  constexpr int cap = 255;
  char answer[cap + 1];
  for (;;) {
    bool too_long = false;
    int len = ask_text(question, answer, cap, &too_long);
    float v = 0.0f;
    if (!too_long && parse_answer(answer, len, v)) return v;
    redo_from_start();
  }
}

}  // namespace fd
