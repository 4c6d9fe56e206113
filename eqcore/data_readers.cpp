#include "data_readers.h"
