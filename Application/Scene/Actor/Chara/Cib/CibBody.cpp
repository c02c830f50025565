#include "Application/Scene/Actor/Chara/Cib/CibBody.h"

namespace Application::Scene::Actor::Chara::Cib {

namespace {

constexpr std::uint32_t kScalesOffset = 4;
constexpr std::uint32_t kEffectSizeHorizontal = 24;
constexpr std::uint32_t kEffectSizeVertical = 26;
constexpr std::uint32_t kHitRadius = 28;
constexpr std::uint32_t kHitPointRadii = 29;
constexpr std::uint32_t kBodyRadius = 37;
constexpr std::uint32_t kBodyDistances = 38;
constexpr std::uint32_t kColorFactor = 55;
constexpr float kDefaultScale = 1.0f;
constexpr float kDefaultColorFactor = 0.8f;
constexpr std::uint8_t kDefaultHoverWeight = 128;

constexpr std::uint32_t kWeaponDistances = 4;

}  // namespace

Cibb::Cibb(RecordNode* node) : bytes_(FlagPrepared(node, kMinimumSize)) {}

float Cibb::GetScale(std::uint32_t kind) const {
  if (!bytes_.IsPrepared() || kind >= kScaleKinds) return kDefaultScale;
  return Thousandths(bytes_.S16(kScalesOffset + 2 * kind));
}

YORB::Ulka::Engine::Math::VectorA Cibb::GetEffectSize() const {
  if (!bytes_.IsPrepared()) return {0.0f, 0.0f, 0.0f, 1.0f};
  const float h = Thousandths(bytes_.S16(kEffectSizeHorizontal));
  const float v = Thousandths(bytes_.S16(kEffectSizeVertical));
  return {h, v, h, 1.0f};
}

float Cibb::GetHitRadius() const {
  return bytes_.IsPrepared() ? TenthsOfFloat(bytes_.Byte(kHitRadius)) : 0.0f;
}

float Cibb::GetHitPointRadius(std::uint32_t index) const {
  if (!bytes_.IsPrepared() || index >= kHitPoints) return 0.0f;
  return TenthsOfFloat(bytes_.Byte(kHitPointRadii + index));
}

float Cibb::GetBodyRadius() const {
  return bytes_.IsPrepared() ? TenthsOfFloat(bytes_.Byte(kBodyRadius)) : 0.0f;
}

float Cibb::GetDistance(std::uint32_t number) const {
  if (!bytes_.IsPrepared() || number < 1 || number > kDistances) return 0.0f;
  return Thousandths(bytes_.S16(kBodyDistances + 2 * (number - 1)));
}

float Cibb::GetColorFactor() const {
  return bytes_.IsPrepared() ? TenthsOfFloat(bytes_.Byte(kColorFactor)) : kDefaultColorFactor;
}

std::uint8_t Cibb::GetOption(Option option) const {
  if (!bytes_.IsPrepared()) return option == Option::kHoverWeight ? kDefaultHoverWeight : 0;
  return bytes_.Byte(static_cast<std::uint32_t>(option));
}

Cibw::Cibw(RecordNode* node) : bytes_(FlagPrepared(node, kMinimumSize)) {}

float Cibw::GetDistance(std::uint32_t number) const {
  if (!bytes_.IsPrepared() || number < 1 || number > kDistances) return 0.0f;
  return Thousandths(bytes_.S16(kWeaponDistances + 2 * (number - 1)));
}

std::uint8_t Cibw::GetOption(Option option) const {
  return bytes_.IsPrepared() ? bytes_.Byte(static_cast<std::uint32_t>(option)) : 0;
}

}  // namespace Application::Scene::Actor::Chara::Cib
