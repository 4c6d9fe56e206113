// main.cpp: the STABFIT program: its state and its run.
#include "run.h"
#include "support.h"

int main() {
  static stab::State st;  // large tables: static storage, not the stack
  sup::set_program_name("stabfit");
  stab::run(st);
}
