#pragma once

#include <cstdint>

#include "src/Dramo/Base/BaseArray.h"
#include "src/Dramo/IK/IKObject.h"
#include "src/Dramo/IK/IKRaycast.h"

// Two kinds that move the pelvis so that the legs can reach uneven ground,
// probing the ground under each foot: hip adjustment lowers (or raises) the
// hip by the height change of the lowest foot target, hip rotation tilts it
// along the slope between the highest and the lowest target and turns the
// upper legs back. No data creates them; their owner adds the legs.

namespace YORB::Ulka::Engine::Dramo::IKDynamics {

struct HipLegRecord : Base::Memory::Allocatable {
  std::int32_t legJoint = -1;
  std::int32_t footJoint = -1;
  float heightChange = 0.0f;
  Vector soleOffset{0, 0, 0, 0};
  float rayLift = 0.5f;
  float rayLength = 1.0f;
  IKRayHit probe{};
  Vector footTarget{0, 0, 0, 1};
  std::uint32_t flags = kProbe;

  static constexpr std::uint32_t kProbe = 1u << 0;
};

// The leg probe both kinds share.
struct HipProbeSettings {
  bool verticalProbe;
  bool allowRaise;
  bool hipAdjustment;  // the vertical is the model's y axis; else world y
};

class HipIKBase : public IKObject {
 public:
  struct Leg {
    HipLegRecord* record;
    bool enabled;
  };

  explicit HipIKBase(IIKRaycast* raycast) : raycast_(raycast) {}
  ~HipIKBase() override { DeleteLegs(); }

  // The object owns the record (deleted with its reset); false without memory.
  bool AddLeg(HipLegRecord* record, bool enabled = true);
  std::size_t GetLegCount() const { return legs_.Size(); }
  HipLegRecord* GetLeg(std::size_t i) const { return legs_[i].record; }

  std::int32_t hipJoint = -1;

 protected:
  void DeleteLegs();
  void ProbeLegs(const HipProbeSettings& settings);

  IIKRaycast* raycast_;
  Base::BaseArray<Leg> legs_;
};

class HipAdjustmentIKObject : public HipIKBase {
 public:
  explicit HipAdjustmentIKObject(IIKRaycast* raycast) : HipIKBase(raycast) { ResetParameters(); }

  void Reset() override;
  void Release() override { SetIdle(); }
  void Pause() override;
  void Resume() override;
  std::int32_t GetType() const override { return kHipAdjustmentIK; }
  void Restart() override;
  void Start() override;
  void DebugDraw() override;

  void Waiting(float dt);
  void Capture(float dt);
  void Solve(float dt);
  void Hold(float dt);

  bool allowRaise = true;
  bool verticalProbe = false;
  float threshold = 0.0f;
  bool solvedOnce = false;
  float lastDrop = 0.0f;
  bool useWeight = true;
  Vector hipPosition{0, 0, 0, 1};
  float currentDrop = 0.0f;
  float blendDuration = 0.0f, blendTime = 0.0f;

 private:
  void ResetParameters();
};

class HipRotateIKObject : public HipIKBase {
 public:
  explicit HipRotateIKObject(IIKRaycast* raycast) : HipIKBase(raycast) { ResetParameters(); }

  void Reset() override;
  void Release() override { SetIdle(); }
  void Pause() override {}
  void Resume() override {}
  std::int32_t GetType() const override { return kHipRotateIK; }
  void Restart() override;
  void Start() override;

  void Waiting(float dt);
  void Solve(float dt);

  float tiltScale = 1.0f;

 private:
  void ResetParameters();
};

}  // namespace YORB::Ulka::Engine::Dramo::IKDynamics
