// page.h: the page on the printer: its start (date line, copies), the title, the box with
// its scales and axis titles, the curves, and the end of the page.
#pragma once

#include "state.h"

namespace fd {

void start_page(State& st);
void send_title(State& st);
void draw_box(State& st);
void draw_curves(State& st);
void end_page(State& st);

}  // namespace fd
