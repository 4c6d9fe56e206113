// parabola.h: the parabolic minimum: the vertex of the parabola through three (parameter, sigma)
// pairs and the sigma the parabola predicts there.
#pragma once

#include "state.h"

namespace stab {

// Interactive (option 25): asks the three pairs into parab_parameter and parab_sigma and prints
// them with the vertex and the predicted sigma. Automatic (automatic_mode 1): works on the pairs
// already stored and prints nothing. Either way the vertex goes to parab_minimum; three points
// on a line, or two equal parameters, give " CANNOT EVALUATE MINIMUM WITH PRESENT DATA".
// Whether the vertex is a minimum or a maximum is not tested.
void parabolic_minimum(State& st);

}  // namespace stab
