// report_reader.cpp: end-of-file test for the line reader of FOR001.DAT.
#include "report_reader.h"

namespace cc {

bool at_end(std::FILE* f) {
  int c = std::getc(f);
  if (c == EOF) return true;
  std::ungetc(c, f);
  return false;
}

}  // namespace cc
