#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "src/Common/FrameTicks.h"
#include "src/Cut/Common/CutSceneObject.h"
#include "src/Cut/Scheduler/BumpBlock.h"
#include "src/Cut/Scheduler/CutSceneResourceData.h"
#include "src/Cut/Scheduler/IValueClip.h"
#include "src/Cut/Scheduler/Placement.h"

namespace YORB::Ulka::Engine::Cut::Plugins {
class IClipListenerHolder;
}

namespace YORB::Ulka::Engine::Cut::Scheduler {

class Scheduler;
class ClipBase;
class IScheduleActor;

// What a clip is given at each notification: the scheduler that runs it and
// the ticks since its start time (set before OnEnter).
struct ClipParameter {
  Scheduler* scheduler = nullptr;
  std::int32_t elapsed = 0;
  std::int32_t reserved = 0;

  // The clip's actor (its record's actor byte); null without one.
  IScheduleActor* GetActor(std::int32_t index) const;
  std::int32_t GetTicksPerFrame() const;
  static constexpr std::int32_t GetTicksPerSecond() {
    return static_cast<std::int32_t>(Engine::Common::kTicksPerSecond);
  }
};

// States of a clip.
enum class ClipState : std::int32_t { kIdle = 0, kEntered = 1, kRunning = 2, kExited = 3, kFinished = 4 };
// Hold modes: normal, hold the timeline, may run past the end.
enum class HoldMode : std::int32_t { kNormal = 0, kHoldTimeline = 1, kRunPastEnd = 2 };

// One timed action of a cut as the scheduler drives it.
class IClip : public IValueClip, public Common::CutSceneObject {
 public:
  ~IClip() override = default;
  virtual void OnEnter(const ClipParameter& parameter) = 0;
  virtual void OnIdle(const ClipParameter& parameter) = 0;
  virtual void OnExit(const ClipParameter& parameter) = 0;
  virtual void OnFinish(const ClipParameter& parameter) = 0;
  virtual std::uint8_t GetDataByte2() const = 0;
  virtual std::uint8_t GetActorIndex() const = 0;
  virtual std::int32_t GetStartFrame() const = 0;
  virtual std::int32_t GetEndFrame() const = 0;
  virtual std::int32_t GetLocalTime() const = 0;
  virtual void SetState(std::int32_t state) = 0;
  virtual std::int32_t GetState() const = 0;
  virtual void SetHoldMode(std::int32_t mode) = 0;
  virtual std::int32_t GetHoldMode() const = 0;
  virtual void SetValue16(std::int16_t value) = 0;
  virtual void SetText(const char* text) = 0;
  virtual void SetFinishRequest(bool request) = 0;
  virtual bool GetFinishRequest() const = 0;
  virtual std::int32_t GetClipIndex() const = 0;
  virtual std::int32_t GetTrackIndex() const = 0;
  virtual std::uint8_t GetDataByte10() const = 0;
  virtual bool HasSubScheduler() const = 0;
  virtual bool IsOnce() const = 0;
  virtual bool IsSkippedWhenSkipping() const = 0;
  virtual bool GetDataFlag1() const = 0;
  virtual Scheduler* GetScheduler() const = 0;
  // The address right after the clip's record.
  virtual const std::uint8_t* GetRecordEnd() const = 0;
  virtual bool NeedsClipsEnabled() const = 0;
  virtual bool UsesResource(const std::uint8_t* resourceId) const = 0;
  virtual void ResumeClip() = 0;
  virtual void PauseClip() = 0;
  virtual const char* GetActorName(const ClipParameter& parameter) const = 0;
  virtual void SetLocalTime(std::int32_t time) = 0;
  virtual std::int32_t GetLastDelta() const = 0;
  virtual const ClipType* GetClipType() const = 0;
  virtual Scheduler* GetSubScheduler() const = 0;
};

// The scheduler's intrusive list link of a clip.
template <class T>
class ListNode {
 public:
  virtual ~ListNode() = default;
  T* next = nullptr;
  T* previous = nullptr;
};

// The behaviour every clip kind shares over its record (BASE_CLIP_DATA):
// the state sequence, the local clock, the hold mode and the finish request.
class ClipBase : public IClip, public ListNode<ClipBase> {
 public:
  static constexpr std::uint32_t kValueMask = 0xFFFF;
  static constexpr std::uint32_t kFinishRequestBit = 1u << 16;
  static constexpr std::uint8_t kOnceFlag = 1u << 0;
  static constexpr std::uint8_t kFlag1 = 1u << 1;
  static constexpr std::uint8_t kSkipFlag = 1u << 2;

  ClipBase(const std::uint8_t* data, const ClipType* type) : data_(data), type_(type) {}
  ~ClipBase() override = default;

  // The scheduler reads the clock, the state sequence, the hold mode, the
  // finish request, the start time and the type of every running clip each
  // frame: they are the base's own bookkeeping, final so that those reads
  // need no virtual call (and no kind can set a finish request the scheduler
  // does not count). A kind with a length overrides GetEndFrame.

  void OnEnter(const ClipParameter& parameter) override;
  void OnIdle(const ClipParameter& parameter) override;
  void OnExit(const ClipParameter& parameter) override;
  void OnFinish(const ClipParameter& parameter) override;
  std::uint8_t GetDataByte2() const override { return data_[2]; }
  std::uint8_t GetActorIndex() const override { return data_[3]; }
  std::int32_t GetStartFrame() const final { return CutData::I32(data_ + 4); }
  std::int32_t GetEndFrame() const override { return GetStartFrame(); }
  std::int32_t GetLocalTime() const final { return localTime_; }
  void SetState(std::int32_t state) override { state_ = state; }
  std::int32_t GetState() const final { return state_; }
  void SetHoldMode(std::int32_t mode) override { holdMode_ = mode; }
  std::int32_t GetHoldMode() const final { return holdMode_; }
  void SetValue16(std::int16_t value) override {
    value_ = (value_ & ~kValueMask) | static_cast<std::uint16_t>(value);
  }
  std::int32_t GetValue16() const override { return static_cast<std::int16_t>(value_ & kValueMask); }
  const char* GetText() const override { return ""; }
  void SetText(const char*) override {}
  // A request is counted on the clip's scheduler, which then looks for
  // finished action clips once more after its clip pass.
  void SetFinishRequest(bool request) final;
  bool GetFinishRequest() const final { return (value_ & kFinishRequestBit) != 0; }
  std::int32_t GetClipIndex() const override { return CutData::I16(data_ + 12); }
  std::int32_t GetTrackIndex() const override { return CutData::I16(data_ + 8); }
  std::uint8_t GetDataByte10() const override { return data_[10]; }
  bool HasSubScheduler() const override { return false; }
  bool IsOnce() const override { return (data_[11] & kOnceFlag) != 0; }
  bool IsSkippedWhenSkipping() const override { return (data_[11] & kSkipFlag) != 0; }
  bool GetDataFlag1() const override { return (data_[11] & kFlag1) != 0; }
  Scheduler* GetScheduler() const override { return scheduler_; }
  bool NeedsClipsEnabled() const override { return true; }
  bool UsesResource(const std::uint8_t*) const override { return false; }
  void ResumeClip() override {}
  void PauseClip() override {}
  const char* GetActorName(const ClipParameter& parameter) const override;
  void SetLocalTime(std::int32_t time) override { localTime_ = time; }
  std::int32_t GetLastDelta() const override { return lastDelta_; }
  const ClipType* GetClipType() const final { return type_; }
  Scheduler* GetSubScheduler() const override { return nullptr; }

  // Local time = end, so that the clip finishes at the next check.
  void SkipToEnd() { localTime_ = GetEndFrame(); }
  // The listener set the clip was given on entry (null before, or when the
  // cut has no holder for its type name).
  Plugins::IClipListenerHolder* GetListenerHolder() const { return holder_; }
  void SetScheduler(Scheduler* scheduler) { scheduler_ = scheduler; }
  const std::uint8_t* GetData() const { return data_; }
  // Follows the record when the cut data moved.
  virtual void SetData(const std::uint8_t* data) { data_ = data; }
  // The record's size field.
  std::int16_t GetRecordSize() const { return CutData::I16(data_); }

 protected:
  const std::uint8_t* data_;
  const ClipType* type_;
  std::int32_t state_ = 0;
  std::int32_t holdMode_ = 0;
  Plugins::IClipListenerHolder* holder_ = nullptr;
  std::int32_t localTime_ = 0;
  std::int32_t lastDelta_ = 0;
  std::uint32_t value_ = kValueMask;
  Scheduler* scheduler_ = nullptr;
};

// A clip kind over its own record type DATA, which follows the 16-byte
// header. The record's end is the fixed record's end unless a kind with a
// trailing list says otherwise.
template <class DATA>
class BaseClipImpl : public ClipBase {
 public:
  using Data = DATA;
  BaseClipImpl(const std::uint8_t* data, const ClipType* type) : ClipBase(data, type) {}
  const std::uint8_t* GetRecordEnd() const override { return data_ + sizeof(DATA); }
  // The record read by copy: cut data needs no alignment.
  DATA GetRecord() const {
    DATA record;
    std::memcpy(&record, data_, sizeof(DATA));
    return record;
  }
};

// The bare clip record: the 16-byte header.
struct BASE_CLIP_DATA {
  std::uint8_t bytes[CutData::kClipHeaderSize];
};

// Builds a clip of one kind (the creator protocol of Placement.h).
using ClipCreator = ClipBase* (*)(const std::uint8_t* data, const ClipType* type, BumpBlock* block,
                                  std::size_t* sizeOut);

// The creator of clip kind T.
template <class T>
ClipBase* CreateClip(const std::uint8_t* data, const ClipType* type, BumpBlock* block, std::size_t* sizeOut) {
  return PlaceCreated<T>(block, sizeOut, data, type);
}

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
