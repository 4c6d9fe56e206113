// prompt.cpp: asking on the terminal and reading the keyboard.
#include "prompt.h"

#include "support.h"

namespace stab {

bool read_answer(State& st, const rec::Layout& answer, std::span<const rec::Target> targets,
                 const char* question) {
  rec::ReadStatus s = rec::read_list(st.keyboard, answer, targets);
  // End of input ends the run through input_ended, naming the question.
  if (s == rec::ReadStatus::end_of_input) sup::input_ended(question);
  // Any other failed read returns false, which makes ask write the prompt again.
  return s == rec::ReadStatus::ok;
}

void ask(State& st, const rec::Layout& prompt, std::span<const rec::Item> items,
         const rec::Layout& answer, std::span<const rec::Target> targets, const char* question) {
  for (;;) {
    rec::write_list(st.terminal, prompt, items);
    if (read_answer(st, answer, targets, question)) return;
  }
}

}  // namespace stab
