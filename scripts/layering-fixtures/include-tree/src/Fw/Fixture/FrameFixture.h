#pragma once

// A framework header of the include fixture: it includes a drawing header, downwards.
#include "src/Dw/Fixture/DrawFixture.h"
