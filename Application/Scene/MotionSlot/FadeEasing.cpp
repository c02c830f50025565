#include "Application/Scene/MotionSlot/FadeEasing.h"

namespace Application::Scene::MotionSlot {

namespace {

float Power(float base, std::int32_t exponent) {
  float result = 1.0f;
  for (std::int32_t i = 0; i < exponent; ++i) {
    result *= base;
  }
  return result;
}

template <std::int32_t E>
float In(float t, float d) {
  return EaseIn(t, d, E);
}
template <std::int32_t E>
float Out(float t, float d) {
  return EaseOut(t, d, E);
}
template <std::int32_t E>
float InOut(float t, float d) {
  return EaseInOut(t, d, E);
}

constexpr std::array<FadeEasingFunction, kFadeEasingCount> kTable = {
    EaseLinear, InOut<2>, InOut<3>, InOut<5>, Out<2>, Out<3>, Out<6>, In<2>, In<3>, In<5>};

}  // namespace

float EaseLinear(float t, float d) {
  return t / d;
}

float EaseIn(float t, float d, std::int32_t exponent) {
  return Power(t / d, exponent);
}

float EaseOut(float t, float d, std::int32_t exponent) {
  return 1.0f - Power((d - t) / d, exponent);
}

float EaseInOut(float t, float d, std::int32_t exponent) {
  const float half = d / 2.0f;
  if (t < half) {
    return Power(t / half, exponent) * 0.5f;
  }
  return (1.0f - Power((d - t) / half, exponent)) * 0.5f + 0.5f;
}

const std::array<FadeEasingFunction, kFadeEasingCount>& FadeEasingTable() {
  return kTable;
}

float FadeEasing(std::int32_t kind, float t, float d) {
  if (!(d > 0.0f)) {
    return 1.0f;
  }
  if (kind < 0 || kind >= kFadeEasingCount) {
    kind = 0;
  }
  return kTable[static_cast<std::size_t>(kind)](t, d);
}

}  // namespace Application::Scene::MotionSlot
