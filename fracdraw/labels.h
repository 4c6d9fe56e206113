// labels.h: the formula of each drawn curve's species written next to the curve, built
// from the component label letters with subscripted coefficients.
#pragma once

#include "state.h"

namespace fd {

void write_labels(State& st);

}  // namespace fd
