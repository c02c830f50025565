#include "Application/Scene/Actor/Chara/Motion/CharaEasing.h"

#include <array>
#include <cmath>

namespace Application::Scene::Actor::Chara::Motion {

namespace {

constexpr std::array<float, 3> kInOutPowers{2.0f, 3.0f, 5.0f};
constexpr std::array<float, 3> kOutPowers{2.0f, 3.0f, 6.0f};
constexpr std::array<float, 3> kInPowers{2.0f, 3.0f, 5.0f};
constexpr std::int32_t kFirstInOut = 1;
constexpr std::int32_t kFirstOut = 4;
constexpr std::int32_t kFirstIn = 7;

}  // namespace

float CharaEasing(std::int32_t curve, float t, float d) {
  if (!(d > 0.0f)) return 1.0f;
  if (curve >= kFirstIn && curve < kEasingCurveCount) {
    return std::pow(t / d, kInPowers[static_cast<std::size_t>(curve - kFirstIn)]);
  }
  if (curve >= kFirstOut && curve < kFirstIn) {
    return 1.0f - std::pow((d - t) / d, kOutPowers[static_cast<std::size_t>(curve - kFirstOut)]);
  }
  if (curve >= kFirstInOut && curve < kFirstOut) {
    const float p = kInOutPowers[static_cast<std::size_t>(curve - kFirstInOut)];
    const float half = d / 2.0f;
    if (t < half) return std::pow(t / half, p) / 2.0f;
    return (1.0f - std::pow((half - (t - half)) / half, p)) / 2.0f + 0.5f;
  }
  return t / d;
}

}  // namespace Application::Scene::Actor::Chara::Motion
