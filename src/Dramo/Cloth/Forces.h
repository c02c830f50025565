#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Dramo/Cloth/ClothBase.h"

// The forces that push cloth joints every iteration: a constant gravity, an
// external push (either may turn with a bone) and a wind of three sines in a
// frame that can follow a bone. The wind's clock counts frames of 1/30 s.

namespace YORB::Ulka::Engine::Dramo::ClothDynamics {

class GravityForce final : public IForce {
 public:
  explicit GravityForce(const Vector& v);
  float GetMagnitude() const override { return magnitude_; }
  void SetMagnitude(float m) override { magnitude_ = m; }
  void DebugDraw() override;

  // The bone (by name; none or not found: -1) and the frame whose first three
  // rows turn the base vector into the bone's frame.
  void AttachToBone(JointProxy* skeleton, const char* bone, const Vector frame[3]);
  void UpdateGravity();
  const Vector& GetWorldVector() const { return world_; }
  std::int32_t GetBone() const { return bone_; }

 private:
  Vector world_;
  Vector base_;
  Vector local_;
  float magnitude_ = 1.0f;
  JointProxy* skeleton_ = nullptr;
  std::int32_t bone_ = kAllJoints;
};

class ExForce final : public IForce {
 public:
  explicit ExForce(const Vector& v);
  float GetMagnitude() const override { return magnitude_; }
  void SetMagnitude(float m) override { magnitude_ = m; }
  void DebugDraw() override;

  void AttachToBone(JointProxy* skeleton, const char* bone, const Vector frame[3]);
  // The bone's rotation applied to the local vector (a bone of -1 keeps the
  // vector as it is); the world vector the objects push with.
  const Vector& UpdateWorldVector();
  const Vector& GetWorldVector() const { return world_; }

 private:
  Vector base_;
  Vector world_;
  Vector local_;
  float magnitude_ = 1.0f;
  JointProxy* skeleton_ = nullptr;
  std::int32_t bone_ = kAllJoints;
};

struct WindAxis {
  float base;
  float amplitude;
  float period;
  float phase;  // degrees
};

class WindForce final : public IForce {
 public:
  WindForce(const WindAxis& x, const WindAxis& y, const WindAxis& z, float windParameter);
  float GetMagnitude() const override { return strength_; }
  void SetMagnitude(float m) override {
    strength_ = m;
    cached_ = false;
  }
  void AdvanceClock(float frames) override {
    clock_ += frames;
    cached_ = false;
  }
  void DebugDraw() override;

  void AttachToBone(JointProxy* skeleton, const char* bone, const Matrix& localFrame);
  void UpdateWindFrame();
  void SetPhase(float degrees) {
    if (degrees != phaseOffset_) cached_ = false;
    phaseOffset_ = degrees;
  }
  // The wind now. Every chain the force pushes asks once per iteration; the
  // three sines are worked out again only after the clock, the phase, the
  // strength or the frame changed.
  Vector EvaluateWind() const;
  float GetWindParameter() const { return windParameter_; }
  float GetClock() const { return clock_; }
  const Matrix& GetWorldFrame() const { return world_; }

 private:
  Matrix world_;
  Matrix local_;
  mutable Vector wind_{};
  mutable bool cached_ = false;
  float clock_ = 0.0f;
  float phaseOffset_ = 0.0f;
  float windParameter_;
  float strength_ = 1.0f;
  WindAxis axes_[3];
  JointProxy* skeleton_ = nullptr;
  std::int32_t bone_ = kAllJoints;
};

// Builds the force a chain's force record asks for (kind 1 gravity, 2 wind,
// 3 external; anything else, or a record too short for its kind: null) and
// attaches it to the bone the record names. The record's bone name is an
// offset from its own field; names outside the record's data are refused.
IForce* CreateForce(const std::byte* record, std::size_t available, JointProxy* skeleton);

// The gravity every chain gets unless its owner turns it off.
GravityForce* CreateDefaultGravity(JointProxy* skeleton);

}  // namespace YORB::Ulka::Engine::Dramo::ClothDynamics
