// main.cpp: curveconv: the RESULTS table of a stabfit report (FOR001.DAT) as three XY files.
#include "run.h"

int main() {
  static cc::State st;
  return cc::run(st);
}
