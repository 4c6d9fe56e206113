#include "classic_export.h"
