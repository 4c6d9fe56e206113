// pcl.h: the printer stream: the port that receives it, and the bytes of every PCL command
// fracdraw sends (positions and sizes in dots at 300 per inch, as numeric items).
#pragma once

#include <cstdio>

namespace pcl {

// A file or device that receives the stream unchanged, byte for byte.
struct Port {
  std::FILE* f = nullptr;
  const char* name = "";
};

// The port named by FRACDRAW_PRINTER, or FRACDRAW.PCL in the current directory when it is
// unset or empty.
const char* port_name();
// Opens the port: a regular file is replaced whole when the port is closed, a device or a
// link is written in place. false when it cannot be opened.
bool open(Port& port, const char* name);
// Closes the port; bytes that could not be delivered end the run, naming the port.
void close(Port& port);

void bytes(Port& port, const char* s, int len);
void text(Port& port, const char* s);
void item(Port& port, float v);  // blank or minus, number text, blank
void line_end(Port& port);       // CR LF
void form_feed(Port& port);      // byte 12

void position(Port& port, float y, float x);   // ESC*p y y x X
void vertical(Port& port, float y);            // ESC*p y Y
void horizontal(Port& port, float x);          // ESC*p x X
void rect_size(Port& port, float w, float h);  // ESC*c w a h B
void fill(Port& port);                         // ESC*c0P
void copies(Port& port, float n);              // ESC&l n X
void raise(Port& port);                        // ESC*p-15Y
void lower(Port& port);                        // ESC*p+15Y

}  // namespace pcl
