#pragma once

// The ten fade easings f(t, d) of time t into a fade of length d, indexed by
// the kind numbers that the motion slots and other character code share:
// 0 linear; 1-3 in-out with exponent 2, 3, 5; 4-6 out with exponent 2, 3, 6;
// 7-9 in with exponent 2, 3, 5. Every intermediate result is a float.

#include <array>
#include <cstdint>

namespace Application::Scene::MotionSlot {

using FadeEasingFunction = float (*)(float t, float d);

float EaseLinear(float t, float d);
float EaseIn(float t, float d, std::int32_t exponent);
float EaseOut(float t, float d, std::int32_t exponent);
float EaseInOut(float t, float d, std::int32_t exponent);

constexpr std::int32_t kFadeEasingCount = 10;
const std::array<FadeEasingFunction, kFadeEasingCount>& FadeEasingTable();

// Table lookup that stays safe for any kind and length: a kind outside 0-9
// is linear, and a fade of length 0 or less has already finished (1), so a
// zero-length fade never hands a player a NaN weight.
float FadeEasing(std::int32_t kind, float t, float d);

}  // namespace Application::Scene::MotionSlot
