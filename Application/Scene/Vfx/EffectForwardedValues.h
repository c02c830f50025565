#pragma once

// Values that the layout and the map hand to an effect and read back, whose
// meaning on the effect's side nobody fixes: they are kept and answered.
//
// - `EffectForwardedValues`: what a layout effect manipulator forwards to its
//   effect (a 16-byte vector, three values, a notice).
// - `VfxEffectResourceRange`: an effect resource's local box with its near
//   and far visibility distances, and its fade parameter block.

#include <cstdint>

#include "src/Math/Vector.h"
#include "src/Vfx/Common/MathConstants.h"

namespace Application::Scene::Vfx {

class EffectForwardedValues {
 public:
  using Vector = YORB::Ulka::Engine::Math::Vector;

  // True once a vector or a value was handed in.
  bool HasEffectData() const { return hasData_; }
  // 0: nothing to report.
  std::int32_t GetEffectStatus() const { return 0; }
  void SetEffectVector(const Vector& value);
  // Copies the vector out (zero until one was set) and returns `out`.
  Vector* GetEffectVector(Vector* out) const;
  void SetEffectValue1(std::int32_t value);
  void SetEffectValue2(std::int32_t value);
  void SetEffectValue3(std::int32_t value);
  std::int32_t GetEffectValue1() const { return values_[0]; }
  std::int32_t GetEffectValue2() const { return values_[1]; }
  std::int32_t GetEffectValue3() const { return values_[2]; }
  void NotifyEffect() {}

 private:
  Vector vector_{};
  std::int32_t values_[3] = {};
  bool hasData_ = false;
};

// One fade of the block: where it starts, over what width, and an offset.
struct VfxFadeTriple {
  float start = 0.0f;
  float width = 0.0f;
  float offset = 0.0f;
};

// Read and written as one block.
struct VfxFadeParameterBlock {
  VfxFadeTriple nearFade;
  VfxFadeTriple farFade;
};

class VfxEffectResourceRange {
 public:
  using Box = YORB::Ulka::Engine::Vfx::Common::Box;

  VfxEffectResourceRange() = default;
  // The box of the effect's instance record (minimum and maximum corners).
  VfxEffectResourceRange(const float boxMin[4], const float boxMax[4]);

  // The local box and the near and far distances (0: no limit of its own).
  void GetDistances(Box* outBox, float* outFar, float* outNear) const;
  void SetDistances(float nearDistance, float farDistance);
  const VfxFadeParameterBlock& GetFadeParameters() const { return fade_; }
  void SetFadeParameters(const VfxFadeParameterBlock& block) { fade_ = block; }

 private:
  Box box_{};
  float near_ = 0.0f;
  float far_ = 0.0f;
  VfxFadeParameterBlock fade_;
};

}  // namespace Application::Scene::Vfx
