#pragma once

// Alpha includes Beta, and Beta includes Alpha: two top folders both ways.
#include "src/Beta/B.h"
