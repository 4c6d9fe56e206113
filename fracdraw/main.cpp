// main.cpp: fracdraw: the distribution curves of a plot file as one page for a PCL printer.
#include "run.h"

int main() {
  static fd::State st;
  return fd::run(st);
}
