#pragma once

#include <cstdint>

#include "src/Dramo/Cloth/ChainRecords.h"
#include "src/Dramo/Cloth/ClothBase.h"

// Write-back of simulated cloth into the skeleton. At build time an operator
// binds every simulated joint to a bone, places the joints on the animated
// pose and records each bone's rest direction and the twist of its side
// joints; after the last sub-step of a frame it turns the simulated points
// into local bone rotations, keeps each segment inside its link envelope and
// blends with the animated pose by its weight.

namespace YORB::Ulka::Engine::Dramo::ClothDynamics {

class ChainObject;
class CapsuleChainObject;

enum OperatorKind : std::int32_t { kChainOperator = 0, kCapsuleChainOperator = 1 };

class ChainEnvelopeOperator : public IOperator {
 public:
  ChainEnvelopeOperator(ChainObject* chain, const char* const* jointNames, std::int32_t nameCount,
                        JointProxy* skeleton, bool positionMode, bool snap);

  std::int32_t GetOperatorKind() const override { return kChainOperator; }
  bool IsEnabled() const override { return enabled_; }
  void SetEnabled(bool enabled) override { enabled_ = enabled; }
  void SetWeight(float weight) override { weight_ = weight; }
  float GetWeight() const { return weight_; }
  void Apply(IObject* object, bool update) override;
  void Snap(IObject* object) override;
  void Reset(IObject* object) override;

 private:
  void Place(ChainObject& chain, bool skipUnbound);

  JointProxy* skeleton_;
  bool positionMode_;
  float weight_ = 1.0f;
  bool enabled_ = true;
};

class CapsuleChainEnvelopeOperator : public IOperator {
 public:
  CapsuleChainEnvelopeOperator(CapsuleChainObject* object, const char* const* jointNames,
                               std::int32_t nameCount, JointProxy* skeleton, bool positionMode, bool snap);

  std::int32_t GetOperatorKind() const override { return kCapsuleChainOperator; }
  bool IsEnabled() const override { return enabled_; }
  void SetEnabled(bool enabled) override { enabled_ = enabled; }
  void SetWeight(float weight) override { weight_ = weight; }
  float GetWeight() const { return weight_; }
  void Apply(IObject* object, bool update) override;
  void Reset(IObject* object) override;

 private:
  std::int32_t rootCount_ = 0;
  JointProxy* skeleton_;
  bool positionMode_;
  float weight_ = 1.0f;
  bool enabled_ = true;
};

// Keeps the segment from o to target inside the angular envelope of a link
// record whose axes are turned by the frame (rows 0-2); segments of 1e-6 or
// shorter are returned unchanged.
Vector ClampLinkDirection(const LinkRecord& record, const Matrix& frame, const Vector& o,
                          const Vector& target);
Vector NlerpQuaternion(const Vector& q0, const Vector& q1, float t);
Matrix BlendRotation(const Matrix& m0, const Matrix& m1, float t);
// The angle wrapped into about (-pi, pi] the way the twist solve does it.
float WrapAngle(float x);

}  // namespace YORB::Ulka::Engine::Dramo::ClothDynamics
