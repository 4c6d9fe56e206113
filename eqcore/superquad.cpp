#include "superquad.h"
