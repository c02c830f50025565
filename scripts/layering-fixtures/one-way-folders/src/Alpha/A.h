#pragma once

// Alpha includes Beta; Beta includes nothing of Alpha.
#include "src/Beta/B.h"
