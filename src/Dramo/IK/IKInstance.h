#pragma once

#include <cstdint>

#include "src/Dramo/Base/BaseArray.h"
#include "src/Dramo/Controller/BaseInstance.h"
#include "src/Dramo/Controller/IKSubInstance.h"
#include "src/Dramo/Controller/PhysicsInstance.h"
#include "src/Dramo/IK/IKObject.h"
#include "src/Dramo/IK/IKObjectList.h"
#include "src/Dramo/IK/IKRaycast.h"

// The sub-instance of an IK entry: builds look-at, constraint-direction, foot
// fixation and joint fixation objects from the entry record into one block,
// fades them with the instance weight, steps them in record order and offers
// the target and look-at limit operations cut scenes use.

namespace YORB::Ulka::Engine::Dramo::Controller::IK {

using IKDynamics::IKObject;

class IKInstance : public Misc::IKSubInstance {
 public:
  // Bit of the physics system's flags word that stops every IK instance.
  static constexpr std::uint32_t kIKStepOff = 1u << 2;

  IKInstance(PhysicsInstance* owner, JointProxy* joints, IKDynamics::IIKRaycast* raycaster,
             const void* record, CompactionMemory* memory);
  ~IKInstance() override;

  void FadeIn(float time, std::int32_t curve) override;
  void FadeOut(float time, std::int32_t curve) override;
  bool IsEnabled() const override { return running_; }
  void BlendIn(float time, std::int32_t curve) override { FadeIn(time, curve); }
  void BlendOut(float time, std::int32_t curve) override { FadeOut(time, curve); }
  void Resume() override;
  void Pause() override;
  void Advance(float seconds) override;
  void Step(float dt) override;
  std::int32_t CollectJointIndices(std::int16_t* out) override;
  void DrawDebug() override;

  // The system's flags word (bit 2 stops IK steps); null: always step.
  void SetSystemFlags(const std::uint32_t* flags) { systemFlags_ = flags; }

  // Object index = position in the record's object table; joint index =
  // position in that look-at record's joint table.
  std::int32_t FindIKObject(const char* name) const override;
  std::int32_t FindLookAtJoint(const char* name) const override;
  void SetLookAtLimits(std::int32_t object, const Math::Vector* degrees);
  void SetLookAtJointLimits(std::int32_t object, std::int32_t joint, const Math::Vector values[8],
                            float blendTime);
  void ResetLookAtLimits(std::int32_t object) override;
  void ResetLookAtJointLimits(std::int32_t object, std::int32_t joint, float blendTime) override;
  void SetTargetPosition(const Math::Vector* position);
  void SetTargetSpeed(float speed) override;
  // The same operations in the form the physics instance forwards them.
  void SetTargetPosition(const Math::Vector& position) override { SetTargetPosition(&position); }
  void SetLookAtLimits(std::int32_t object, const Math::Vector& degrees) override {
    SetLookAtLimits(object, &degrees);
  }
  void SetLookAtJointLimits(std::int32_t object, std::int32_t joint, const Math::Vector (&values)[8],
                            float blendTime) override {
    SetLookAtJointLimits(object, joint, &values[0], blendTime);
  }

  std::size_t GetObjectCount() const { return objects_.Size(); }
  IKObject* GetObject(std::size_t i) const { return objects_[i]; }
  // The object built from record i; null when it was skipped or failed.
  IKObject* GetObjectOfRecord(std::int32_t i) const;
  std::size_t GetObjectBlockSize() const { return objectBlockSize_; }

 private:
  const std::uint8_t* Record() const;
  void Build(const std::uint8_t* record);
  void ClearObjects();
  template <typename Kind>
  Kind* LookAt(std::int32_t object) const;

  JointProxy* jointProxy_;
  IKDynamics::IIKRaycast* raycaster_;
  std::uintptr_t recordRef_ = 0;
  CompactionMemory* recordMemory_;
  void* objectBlock_ = nullptr;
  std::size_t objectBlockSize_ = 0;
  IKDynamics::IKObjectList objects_;
  // Every object placed in the block (built or not), to destroy them.
  Base::BaseArray<IKObject*> placed_;
  Base::BaseArray<IKObject*> byRecord_;
  const std::uint32_t* systemFlags_ = nullptr;
  bool running_ = false;
};

// The IK debug drawing switches: bit 0 set and bit 1 clear at start-up; every
// kind drawn (mask 0x1FF, bit = 1 << kind code).
void SetIKDebugSwitches(std::uint8_t switches);
std::uint8_t GetIKDebugSwitches();
void SetIKDebugKindMask(std::uint32_t mask);
std::uint32_t GetIKDebugKindMask();

}  // namespace YORB::Ulka::Engine::Dramo::Controller::IK
