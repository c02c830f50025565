#pragma once

// The small callbacks through which the status modes and their controller
// talk: an object bound to one of its operations, copied by value, empty
// until set.

#include <cstdint>
#include <functional>

#include "Application/Scene/Actor/Chara/Motion/CharaMoveKinds.h"
#include "src/Math/Vector.h"

namespace Application::Scene::Actor::Chara::Motion::Status {

using Delegate00 = std::function<void()>;
using Delegate01 = std::function<void(bool&)>;
// The turn notice of the move controller: (turn class, an eDirection; how the
// turn was asked for, an eTurnType). The values travel as 32-bit integers so
// that handlers written over numbers take them as they are.
using Delegate02 = std::function<void(std::int32_t direction, std::int32_t turnType)>;
// The motion-end notice: (motion name, tag, frames beyond the end).
using Delegate03 = std::function<void(const char* name, std::int32_t tag, std::int32_t frame)>;

// The move notice of the move controller: (move direction, requested index
// (an eGear), walking heading, whether there is a target actor, the target's
// side (an eTargetMoveDirection), the heading to the target, whether the
// requested index differs from the current one). Headings are 24-bit turn
// fractions.
using Delegate07 = std::function<void(const YORB::Ulka::Engine::Math::Vector& direction,
                                      std::int32_t requested, std::uint32_t walkHeading, bool hasTarget,
                                      std::int32_t side, std::uint32_t targetHeading, bool changed)>;

}  // namespace Application::Scene::Actor::Chara::Motion::Status
