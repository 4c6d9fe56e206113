// pcl.cpp: the printer port and the PCL command bytes.
#include "pcl.h"

#include <cstdlib>
#include <cstring>

#include "number_text.h"
#include "support.h"

namespace pcl {

// An empty FRACDRAW_PRINTER is treated like an unset one, so the default file name is used.
const char* port_name() {
  const char* name = std::getenv("FRACDRAW_PRINTER");
  return name && *name ? name : "FRACDRAW.PCL";
}

// Only the pointer is stored, so the name text must outlive the port.
bool open(Port& port, const char* name) {
  port.name = name;
  port.f = sup::open_replacement(name);
  return port.f != nullptr;
}

// Clearing f makes a second close do nothing.
void close(Port& port) {
  if (!port.f) return;
  sup::close_file(port.f);
  port.f = nullptr;
}

// A length of zero or less writes nothing; a short write is passed to sup::write_failed with the
// file.
void bytes(Port& port, const char* s, int len) {
  if (len <= 0) return;
  if (std::fwrite(s, 1, static_cast<std::size_t>(len), port.f) != static_cast<std::size_t>(len))
    sup::write_failed(port.f);
}

void text(Port& port, const char* s) { bytes(port, s, static_cast<int>(std::strlen(s))); }

// The extra byte holds the blank that separates items, so 150 goes out as " 150 ".
void item(Port& port, float v) {
  char t[fd::number_text_cap + 1];
  int n = fd::number_text(v, t);
  t[n++] = ' ';
  bytes(port, t, n);
}

void line_end(Port& port) { bytes(port, "\r\n", 2); }
void form_feed(Port& port) { bytes(port, "\f", 1); }

// The lower-case y joins both values into one ESC*p command, which the upper-case X ends.
void position(Port& port, float y, float x) {
  text(port, "\x1b*p");
  item(port, y);
  text(port, "y");
  item(port, x);
  text(port, "X");
}

void vertical(Port& port, float y) {
  text(port, "\x1b*p");
  item(port, y);
  text(port, "Y");
}

void horizontal(Port& port, float x) {
  text(port, "\x1b*p");
  item(port, x);
  text(port, "X");
}

void rect_size(Port& port, float w, float h) {
  text(port, "\x1b*c");
  item(port, w);
  text(port, "a");
  item(port, h);
  text(port, "B");
}

void fill(Port& port) { text(port, "\x1b*c0P"); }

void copies(Port& port, float n) {
  text(port, "\x1b&l");
  item(port, n);
  text(port, "X");
}

// Relative moves of 15 dots up and down, used for the raised plus of the axis title.
void raise(Port& port) { text(port, "\x1b*p-15Y"); }
void lower(Port& port) { text(port, "\x1b*p+15Y"); }

}  // namespace pcl
