// main.cpp: eqfit's entry: the arguments and the standard streams to run().
#include <unistd.h>

#include <iostream>

#include "run.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return eqfit::run(args, std::cout, std::cerr, ::isatty(2) != 0);
}
