#include "Application/Scene/Vfx/EffectForwardedValues.h"

namespace Application::Scene::Vfx {

void EffectForwardedValues::SetEffectVector(const Vector& value) {
  vector_ = value;
  hasData_ = true;
}

EffectForwardedValues::Vector* EffectForwardedValues::GetEffectVector(Vector* out) const {
  if (out != nullptr) *out = vector_;
  return out;
}

void EffectForwardedValues::SetEffectValue1(std::int32_t value) {
  values_[0] = value;
  hasData_ = true;
}

void EffectForwardedValues::SetEffectValue2(std::int32_t value) {
  values_[1] = value;
  hasData_ = true;
}

void EffectForwardedValues::SetEffectValue3(std::int32_t value) {
  values_[2] = value;
  hasData_ = true;
}

VfxEffectResourceRange::VfxEffectResourceRange(const float boxMin[4], const float boxMax[4]) {
  box_.min = YORB::Ulka::Engine::Math::Vector{boxMin[0], boxMin[1], boxMin[2], boxMin[3]};
  box_.max = YORB::Ulka::Engine::Math::Vector{boxMax[0], boxMax[1], boxMax[2], boxMax[3]};
}

void VfxEffectResourceRange::GetDistances(Box* outBox, float* outFar, float* outNear) const {
  if (outBox != nullptr) *outBox = box_;
  if (outFar != nullptr) *outFar = far_;
  if (outNear != nullptr) *outNear = near_;
}

void VfxEffectResourceRange::SetDistances(float nearDistance, float farDistance) {
  // A negative distance is no limit, as 0.
  near_ = nearDistance > 0.0f ? nearDistance : 0.0f;
  far_ = farDistance > 0.0f ? farDistance : 0.0f;
}

}  // namespace Application::Scene::Vfx
