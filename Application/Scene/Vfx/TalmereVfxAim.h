#pragma once

// The horizontal aim of an application effect: the effect keeps its place
// at the joint and turns about the vertical axis only, its Z axis pointing
// at the other actor (away from it when the actor aims at itself).

#include <cstdint>

#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace Application::Scene::Vfx {

enum class AimMode : std::int32_t { kNone = 0, kTarget = 1, kCaster = 2 };

// `joint` is the joint matrix between caster and target; `other` the
// position of the aimed-at actor (null: none, the joint stays as it is);
// `away` turns the direction round (mode 2 with caster and target the same
// actor).
YORB::Ulka::Engine::Math::Matrix AimJointMatrix(const YORB::Ulka::Engine::Math::Matrix& joint,
                                                const YORB::Ulka::Engine::Math::Vector* other, AimMode mode,
                                                bool away);

}  // namespace Application::Scene::Vfx
