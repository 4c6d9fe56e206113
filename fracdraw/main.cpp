// main.cpp: fracdraw: the distribution curves of a plot file as one page for a PCL printer.
#include "run.h"
#include "support.h"

int main() {
  static fd::State st;
  sup::end_run(fd::run(st));
}
