// run.h: a whole acidfit run, from the banner to the stop (status 0) or a fatal end.
#pragma once

#include "state.h"

namespace acid {

int run(State& st);

}  // namespace acid
