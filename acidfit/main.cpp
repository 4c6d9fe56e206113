// main.cpp: the acidfit program: its state and its run.
#include "run.h"
#include "support.h"

int main() {
  static acid::State st;  // the one program state, for the whole run
  sup::set_program_name("acidfit");
  sup::end_run(acid::run(st));
}
