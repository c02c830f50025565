#include "src/Dw/Renderer/Context/WindPowerSet.h"

#include "src/Dw/Animation/ICurve.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace {
const Math::Vector kDefaultKey{0.0f, 0.0f, 1.0f, 0.0f};
}

WindPowerSet::WindPowerSet(const char* nodeName, float loopLength, std::int32_t kind)
    : kind_(kind), nodeName_(nodeName), loopLength_(loopLength) {}

WindPowerSet::WindPowerSet(const char* nodeName, float loopLength, std::int32_t kind,
                           std::uint32_t curveSlots, std::uint32_t keyDirections)
    : kind_(kind),
      nodeName_(nodeName),
      loopLength_(loopLength),
      curves_(curveSlots, nullptr),
      keys_(keyDirections, kDefaultKey) {}

WindPowerSet& WindPowerSet::operator=(const WindPowerSet& other) {
  if (&other == this) return *this;
  previousTime_ = other.previousTime_;
  currentTime_ = other.currentTime_;
  loopLength_ = other.loopLength_;
  curves_ = other.curves_;
  keys_ = other.keys_;
  return *this;
}

WindPowerSet* WindPowerSet::Clone() const {
  return new (kCategory) WindPowerSet(*this);
}

WindPowerSet* MultiCurvePowerSet::Clone() const {
  return new (kCategory) MultiCurvePowerSet(*this);
}

WindPowerSet* TimeOffsetPowerSet::Clone() const {
  return new (kCategory) TimeOffsetPowerSet(*this);
}

void WindPowerSet::SetCurve(std::uint32_t i, const Animation::ICurve* curve) {
  if (i < curves_.size()) curves_[i] = curve;
}

const Animation::ICurve* WindPowerSet::GetCurve(std::uint32_t i) const {
  return i < curves_.size() ? curves_[i] : nullptr;
}

float WindPowerSet::GetPower(std::uint32_t i) const {
  const Animation::ICurve* curve = GetCurve(i);
  return curve != nullptr ? curve->Evaluate(currentTime_) : 0.0f;
}

void WindPowerSet::SetCurveKey(std::uint32_t i, const Math::Vector& key) {
  if (i < keys_.size()) keys_[i] = key;
}

Math::Vector WindPowerSet::GetCurveKey(std::uint32_t i) const {
  return i < keys_.size() ? keys_[i] : Math::Vector{0.0f, 0.0f, 0.0f, 0.0f};
}

void WindPowerSet::Update(Common::FrameTicks elapsed) {
  previousTime_ = currentTime_;
  const double frames = elapsed.GetSeconds() * static_cast<double>(kFramesPerSecond);
  currentTime_ = static_cast<float>(static_cast<double>(currentTime_) + frames);
  if (loopLength_ <= 0.0f) return;
  while (currentTime_ > loopLength_) currentTime_ -= loopLength_;
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
