#pragma once

#include <cstdint>
#include <vector>

#include "src/Dw/Animation/ICurve.h"
#include "src/Dw/Animation/MotionControlLayer.h"

namespace YORB::Ulka::Engine::Dw::Animation {

struct Float4 {
  float x = 0, y = 0, z = 0, w = 0;
};

// The root channels of one layer turned into a per-frame displacement.
class RootAnimationManager {
 public:
  virtual ~RootAnimationManager() = default;

  // Root curves: node 0 of motion 0 of the layer's container.
  void BindLayer(MotionControlLayer* layer, int index);
  void Unbind() { active_ = false; }
  bool IsBoundTo(const IMotionLayer* layer) const { return active_ && layer_ == layer; }
  bool IsActive() const { return active_; }
  void OnLoopWrap();
  void EvaluateRoot(float time, Float4* translation, Quaternion* rotation, Float4* scale) const;
  void Update(float time, const Float4& factorT, const Float4& factorR, float frameStep, float layerStep);

  const Float4& Translation() const { return translation_; }
  const Quaternion& Rotation() const { return rotation_; }
  const Float4& Scale() const { return scale_; }
  MotionControlLayer* Layer() const { return layer_; }

 private:
  ICurve* curves_[14] = {};
  Float4 translation_{0, 0, 0, 1};
  Quaternion rotation_;
  Float4 scale_{1, 1, 1, 1};
  Float4 previousTranslation_{0, 0, 0, 1};
  Quaternion previousRotation_;
  bool active_ = false;
  MotionControlLayer* layer_ = nullptr;
  bool reset_ = false;
  bool wrapped_ = false;
  float previousTime_ = 0.0f;
  int index_ = 0;
};

// Runs a group of managers and combines their deltas by layer weights.
class RootAnimationSet {
 public:
  explicit RootAnimationSet(std::vector<RootAnimationManager*> managers) : managers_(std::move(managers)) {}
  void Update(const Float4& factorT, const Float4& factorR, float frameStep);
  void Combine(Float4* translation, Quaternion* rotation, Float4* scale) const;

 private:
  std::vector<RootAnimationManager*> managers_;
};

// Euler angles (radians, x applied first) of a rotation, the inverse of
// EulerToQuaternion.
void QuaternionToEuler(const Quaternion& q, float* x, float* y, float* z);

}  // namespace YORB::Ulka::Engine::Dw::Animation
