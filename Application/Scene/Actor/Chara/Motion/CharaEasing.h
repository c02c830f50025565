#pragma once

// The ten easing curves f(t, d) of elapsed time t over duration d shared by
// the motion cross-fades and the facial fades: 0 linear; 1-3 in-out of power
// 2, 3, 5; 4-6 out of power 2, 3, 6; 7-9 in of power 2, 3, 5. Curves outside
// 0-9 are linear; a duration that is not positive counts as finished (1).

#include <cstdint>

namespace Application::Scene::Actor::Chara::Motion {

constexpr std::int32_t kEasingCurveCount = 10;

float CharaEasing(std::int32_t curve, float t, float d);

}  // namespace Application::Scene::Actor::Chara::Motion
