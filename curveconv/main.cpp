// main.cpp: curveconv: the RESULTS table of a stabfit report (FOR001.DAT) as three XY files.
#include "run.h"
#include "support.h"

int main() {
  static cc::State st;
  sup::end_run(cc::run(st));
}
