#pragma once

// A drawing-rank header of the include fixture that includes the framework, upwards.
#include "src/Fw/Fixture/FrameFixture.h"
