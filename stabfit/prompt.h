// prompt.h: questions on the terminal: write the prompt, read the answer, write the prompt again
// after an unreadable answer, and end the run when standard input is exhausted.
#pragma once

#include <initializer_list>
#include <span>

#include "records.h"
#include "state.h"

namespace stab {

// Writes `prompt` with `items` and reads the answer with `answer` into `targets`, repeating both
// while the answer cannot be read. End of input ends the program, naming `question`.
void ask(State& st, const rec::Layout& prompt, std::span<const rec::Item> items,
         const rec::Layout& answer, std::span<const rec::Target> targets, const char* question);

inline void ask(State& st, const rec::Layout& prompt, std::initializer_list<rec::Item> items,
                const rec::Layout& answer, std::initializer_list<rec::Target> targets,
                const char* question) {
  ask(st, prompt, std::span<const rec::Item>(items.begin(), items.size()), answer,
      std::span<const rec::Target>(targets.begin(), targets.size()), question);
}

// Reads an answer without writing a prompt first (the prompt was written already); false when
// it cannot be read. End of input ends the program, naming `question`.
bool read_answer(State& st, const rec::Layout& answer, std::span<const rec::Target> targets,
                 const char* question);

inline bool read_answer(State& st, const rec::Layout& answer,
                        std::initializer_list<rec::Target> targets, const char* question) {
  return read_answer(st, answer, std::span<const rec::Target>(targets.begin(), targets.size()),
                     question);
}

// Writes one record to the terminal.
inline void say(State& st, const rec::Layout& L, std::initializer_list<rec::Item> items = {}) {
  rec::write_list(st.terminal, L, items);
}

}  // namespace stab
