#pragma once

// Beta includes Alpha back.
#include "src/Alpha/A.h"
