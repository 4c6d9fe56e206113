// svg_page.h: drawing the printed pages as SVG files, one per page, named PREFIX-n.svg.
// Coordinates are the printer's dots (300 per inch) from the top left of the page.
#pragma once

#include "state.h"

namespace pv {

// A solid black rectangle with its top left corner at (x, y).
void page_rect(State& st, double x, double y, double w, double h);

// A printable character (a byte from 33 on; bytes from 128 on are drawn as a replacement
// mark, since the printer's upper half of the character set has no fixed meaning here) at
// the cursor. Characters in a row on one line are gathered into one text element.
void page_char(State& st, unsigned char c);

// Ends the row of characters being gathered, if any.
void page_flush_text(State& st);

// Ends the page: its file gets the copies note, is closed, and its name is printed on
// standard output. When nothing was drawn on the page, a file is written only if `always` is
// set (a form feed ejects even an empty sheet).
void page_end(State& st, bool always);

}  // namespace pv
