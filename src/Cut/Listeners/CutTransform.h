#pragma once

#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Cut::Listeners {

// The transform a cut clip hands to a character or an effect: world =
// scaling x rotation x translation x base rotation x base position (row
// vectors); the world's translation row and Euler angles are written back
// into `translation` and `rotation` (their w components kept).
void ComposeCutTransform(const Math::Vector& baseRotation, const Math::Vector& basePosition,
                         const Math::Vector& scale, Math::Vector& rotation, Math::Vector& translation);

}  // namespace YORB::Ulka::Engine::Cut::Listeners
