#pragma once

#include <cstdint>

#include "src/Cut/Plugins/Listeners/ICutCharacterListener.h"
#include "src/Cut/Scheduler/Clip.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

using Scheduler::BaseClipImpl;
using Scheduler::ClipParameter;

// A count at 16 and packed entries from 20; the size is the header's.
struct PHYSICSENABLE_CLIP_DATA {
  std::uint8_t bytes[20];
};
using PHYSICSENABLEDRAW_CLIP_DATA = PHYSICSENABLE_CLIP_DATA;
using PHYSICSCOLLECTENABLE_CLIP_DATA = PHYSICSENABLE_CLIP_DATA;
using PHYSICSPAUSE_CLIP_DATA = PHYSICSENABLE_CLIP_DATA;
using PHYSICSRESET_CLIP_DATA = PHYSICSENABLE_CLIP_DATA;
struct IKTARGET_CLIP_DATA {
  std::uint8_t bytes[48];
};
struct IKTARGETLIMIT_CLIP_DATA {
  std::uint8_t bytes[52];
};

// One decoded entry of a physics record.
struct PhysicsEntry {
  std::int32_t fadeTicks = 0;
  std::uint8_t flags = 0;
  std::uint8_t curve = 0;
  const char* name = "";
  bool on = false;        // the switch the clip reads from the flags
  std::int32_t last = 0;  // the flag passed last
};

// The walk shared by the physics clips: one listener call per entry.
template <class DATA>
class PhysicsEntryClip : public BaseClipImpl<DATA> {
 public:
  using BaseClipImpl<DATA>::BaseClipImpl;
  void OnEnter(const ClipParameter& parameter) override;
  const std::uint8_t* GetRecordEnd() const override;

 protected:
  static constexpr std::size_t kCountOffset = 16;
  static constexpr std::size_t kEntriesOffset = 20;
  static constexpr std::size_t kNameOffset = 7;
  static constexpr std::uint8_t kFlagLast = 1u << 1;

  // Decodes the entry at `at`; false when it does not fit the record.
  virtual bool Decode(std::size_t at, PhysicsEntry& entry, std::size_t& next) const;
  virtual void Call(ICutCharacterListener& listener, Scheduler::IScheduleActor* actor,
                    const PhysicsEntry& entry) = 0;
  void Walk(const ClipParameter& parameter, bool invert);
  bool invert_ = false;
};

class PhysicsEnableClip : public PhysicsEntryClip<PHYSICSENABLE_CLIP_DATA> {
 public:
  static constexpr const char* kName = "PhysicsEnableClip";
  using PhysicsEntryClip::PhysicsEntryClip;

 protected:
  bool Decode(std::size_t at, PhysicsEntry& entry, std::size_t& next) const override;
  void Call(ICutCharacterListener& listener, Scheduler::IScheduleActor* actor,
            const PhysicsEntry& entry) override;
};

// Blends the entry's second channel; puts the blend back when it exits.
class PhysicsEnableDrawClip : public PhysicsEntryClip<PHYSICSENABLEDRAW_CLIP_DATA> {
 public:
  static constexpr const char* kName = "PhysicsEnableDrawClip";
  using PhysicsEntryClip::PhysicsEntryClip;
  void OnExit(const ClipParameter& parameter) override;

 protected:
  void Call(ICutCharacterListener& listener, Scheduler::IScheduleActor* actor,
            const PhysicsEntry& entry) override;
};

class PhysicsCollectEnableClip : public PhysicsEntryClip<PHYSICSCOLLECTENABLE_CLIP_DATA> {
 public:
  static constexpr const char* kName = "PhysicsCollectEnableClip";
  using PhysicsEntryClip::PhysicsEntryClip;

 protected:
  void Call(ICutCharacterListener& listener, Scheduler::IScheduleActor* actor,
            const PhysicsEntry& entry) override;
};

class PhysicsPauseClip : public PhysicsEntryClip<PHYSICSPAUSE_CLIP_DATA> {
 public:
  static constexpr const char* kName = "PhysicsPauseClip";
  using PhysicsEntryClip::PhysicsEntryClip;

 protected:
  void Call(ICutCharacterListener& listener, Scheduler::IScheduleActor* actor,
            const PhysicsEntry& entry) override;
};

class PhysicsResetClip : public PhysicsEntryClip<PHYSICSRESET_CLIP_DATA> {
 public:
  static constexpr const char* kName = "PhysicsResetClip";
  using PhysicsEntryClip::PhysicsEntryClip;

 protected:
  void Call(ICutCharacterListener& listener, Scheduler::IScheduleActor* actor,
            const PhysicsEntry& entry) override;
};

// Gives an IK chain of the actor a target while it runs.
class IKTargetClip : public BaseClipImpl<IKTARGET_CLIP_DATA> {
 public:
  static constexpr const char* kName = "IKTargetClip";
  using BaseClipImpl::BaseClipImpl;
  void OnEnter(const ClipParameter& parameter) override;
  void OnIdle(const ClipParameter& parameter) override;
  void OnFinish(const ClipParameter& parameter) override;
  std::int32_t GetEndFrame() const override;
  virtual void BuildTargetRecord(IKTargetRecord& out, const std::uint8_t* record,
                                 const ClipParameter& parameter, ICutCharacterListener& listener);
  const IKTargetRecord& GetTargetRecord() const { return target_; }

 private:
  Scheduler::IScheduleActor* TargetActor(const ClipParameter& parameter) const;
  IKTargetRecord target_;
  bool active_ = false;  // the target was set at this entry
};

// Hands joint limits to an IK controller.
class IKTargetLimitClip : public BaseClipImpl<IKTARGETLIMIT_CLIP_DATA> {
 public:
  static constexpr const char* kName = "IKTargetLimitClip";
  static constexpr std::size_t kEntrySize = 100;
  using BaseClipImpl::BaseClipImpl;
  void OnEnter(const ClipParameter& parameter) override;
  const std::uint8_t* GetRecordEnd() const override;
};

}  // namespace YORB::Ulka::Engine::Cut::Plugins
