#include "common/CountedString.h"
