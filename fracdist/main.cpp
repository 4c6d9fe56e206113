// main.cpp: fracdist, the species distribution over a pH grid; the file names may be given
// as arguments.
#include "fracdist.h"
#include "support.h"

int main(int argc, char** argv) {
  sup::set_program_name("fracdist");
  static fd::State st;
  sup::end_run(fd::run(st, argv + 1, argc - 1));
}
