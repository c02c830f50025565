#pragma once

#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Vfx::Common {

// Two corners, minimum then maximum.
struct alignas(16) Box {
  Math::Vector min;
  Math::Vector max;
};

// Process-wide constants the engine answers with as neutral values. Each
// accessor returns the same address every time; nobody writes through it.
const Math::Matrix* GetZeroMatrix();
const Math::Matrix* GetIdentityMatrix();
const Box* GetUnitBox();  // (-1, -1, -1, 1) to (1, 1, 1, 1)
const Box* GetHugeBox();  // (-1000000, -1000000, -1000000, 1) to (1000000, 1000000, 1000000, 1)
const Math::Vector* GetFloatMinVector();
const Math::Vector* GetFloatMaxVector();
const Math::Vector* GetOneVector();
const Math::Vector* GetZeroVector();
const Math::Vector* GetZeroPointVector();  // (0, 0, 0, 1)

// Writes the unit box into the caller's box and returns it.
Box* MakeUnitBox(Box* out);

}  // namespace YORB::Ulka::Engine::Vfx::Common
