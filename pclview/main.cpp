// main.cpp: pclview [STREAM] [OUTPUT_PREFIX]: the pages of a printer stream as SVG files.
#include "run.h"
#include "support.h"

int main(int argc, char** argv) {
  static pv::State st;
  sup::end_run(pv::run(st, argc, argv));
}
