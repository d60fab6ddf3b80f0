#include "ladder/check.h"
