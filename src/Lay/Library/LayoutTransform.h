#pragma once

// Transform helpers of the layout library (row vectors: a point is p x M).

#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

// scale x rotation (Euler angles, radians) x translation.
Math::Matrix& ComposeLocalMatrix(Math::Matrix& out, const Math::Vector& translation,
                                 const Math::Vector& rotation, const Math::Vector& scale);
// rotation x translation.
Math::Matrix& ComposeRotationTranslation(Math::Matrix& out, const Math::Vector& translation,
                                         const Math::Vector& rotation);
// a x b: a applied first.
Math::Matrix& MultiplyMatrices(Math::Matrix& out, const Math::Matrix& a, const Math::Matrix& b);
Math::Matrix IdentityMatrix();

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
