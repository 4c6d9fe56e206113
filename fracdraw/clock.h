// clock.h: the date and time as fracdraw prints them, and its running time in minutes.
#pragma once

#include "support.h"

namespace fd {

void time_text(const sup::Stamp& t, char out[9]);   // hh:mm:ss
void date_text(const sup::Stamp& t, char out[11]);  // mm-dd-yyyy
float seconds_since_midnight(const sup::Stamp& t);

// Minutes from start to now (seconds since midnight), cut to hundredths. A run that passes
// midnight counts on into the next day instead of going negative.
float elapsed_minutes(float start, float now);

}  // namespace fd
