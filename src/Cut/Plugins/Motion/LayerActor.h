#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Cut/Scheduler/ScheduleActor.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

using Scheduler::IScheduleActor;

struct MOTION_ACTOR_DATA {
  std::uint8_t bytes[Scheduler::CutData::kActorHeaderSize];
};
struct LAYER_ACTOR_DATA {
  std::uint8_t bytes[Scheduler::CutData::kActorHeaderSize];
};

// What the motion-curve scheduler asks of one motion layer: the layer
// number (255 = nothing to send), the value, the first byte and the second
// byte. The motion listener sends it to the motion controller and frees it.
struct LayerRecord {
  static constexpr std::uint8_t kFree = 255;
  std::uint8_t layer = kFree;
  std::int32_t value = 0;
  std::uint8_t first = 0;
  std::uint8_t second = 0;
};

// One entry of a layer actor's key table: {value, first byte, key}.
struct LayerEntry {
  std::uint8_t value = 0;
  std::uint8_t first = 0;
  std::uint16_t key = 0;
};

// The first actor of a motion-curve schedule ("MotionCommand"): stands for
// the character whose motion the schedule drives. Its record fields are read
// only where the record (by its size field) has them; a field past the
// record's end reads as 0.
class MotionActor : public Scheduler::BaseActorImpl<MOTION_ACTOR_DATA> {
 public:
  static constexpr const char* kKindName = "MotionCommand";
  static constexpr std::size_t kValueOffset = 4;
  static constexpr std::size_t kLayerCountOffset = 8;
  static constexpr std::size_t kByte9Offset = 9;
  static constexpr std::size_t kValue10Offset = 10;
  static constexpr std::size_t kFlagsOffset = 12;
  static constexpr std::size_t kTailOffset = 20;
  static constexpr std::uint8_t kFlag6 = 1u << 6;
  static constexpr std::uint8_t kFlag7 = 1u << 7;
  static constexpr std::uint32_t kRootFlag = 0xFF;

  using BaseActorImpl::BaseActorImpl;

  Scheduler::SceneObject* GetSceneObject() const override;

  void SetTargetActor(IScheduleActor* actor) { target_ = actor; }
  IScheduleActor* GetTargetActor() const { return target_; }
  std::int32_t GetRecordValue4() const;
  std::uint8_t GetLayerCount() const { return Byte(kLayerCountOffset); }
  std::uint8_t GetRecordByte9() const { return Byte(kByte9Offset); }
  std::uint16_t GetRecordValue10() const;
  bool GetRecordFlag7() const { return (Byte(kFlagsOffset) & kFlag7) != 0; }
  bool GetRecordFlag6() const { return (Byte(kFlagsOffset) & kFlag6) != 0; }
  // Null when the record ends before its tail.
  const std::uint8_t* GetRecordTail() const;
  // The root flag (the low byte of the actor's value): set when a motion
  // schedule was rewound, cleared by the motion command clip.
  void MarkMotionRoot() { value_ = (value_ & ~kRootFlag) | 1u; }
  bool IsMotionRootMarked() const { return (value_ & kRootFlag) != 0; }
  void ClearMotionRoot() { value_ &= ~kRootFlag; }
  std::uint32_t GetValue() const { return value_; }

 private:
  std::size_t RecordSize() const;
  std::uint8_t Byte(std::size_t offset) const { return offset < RecordSize() ? data_[offset] : 0; }

  IScheduleActor* target_ = nullptr;
  std::uint32_t value_ = 0;
};

// One motion layer of a motion-curve schedule ("LayerActor"). Its key table
// is read only as far as the record reaches.
class LayerActor : public Scheduler::BaseActorImpl<LAYER_ACTOR_DATA> {
 public:
  static constexpr const char* kKindName = "LayerActor";
  static constexpr std::size_t kEntryByteOffset = 6;
  static constexpr std::size_t kEntriesOffset = 8;
  static constexpr std::size_t kEntrySize = 4;
  static constexpr std::uint8_t kCountMask = 0x3F;
  static constexpr std::uint8_t kActiveFlag = 1u << 6;
  static constexpr std::uint8_t kFlag7 = 1u << 7;

  using BaseActorImpl::BaseActorImpl;

  void SetEnabled(std::uint8_t enabled) { enabled_ = enabled; }
  std::uint8_t GetEnabled() const { return enabled_; }
  bool IsActive() const { return enabled_ != 0 && (Byte(kEntryByteOffset) & kActiveFlag) != 0; }
  bool GetRecordFlag7() const { return (Byte(kEntryByteOffset) & kFlag7) != 0; }
  // The number of entries the record declares and holds.
  std::uint32_t GetEntryCount() const;
  // Null without entries.
  const std::uint8_t* GetEntries() const { return GetEntryCount() > 0 ? data_ + kEntriesOffset : nullptr; }
  LayerEntry GetEntry(std::uint32_t index) const;
  // The first entry whose key is 0 or equals `key`; false when none does.
  bool FindEntry(std::uint8_t key, LayerEntry& out) const;
  // Null when the record ends before its tail.
  const std::uint8_t* GetRecordTail() const;

  LayerRecord& GetLayerRecord() { return record_; }
  const LayerRecord& GetLayerRecord() const { return record_; }

 private:
  std::size_t RecordSize() const;
  std::uint8_t Byte(std::size_t offset) const { return offset < RecordSize() ? data_[offset] : 0; }

  LayerRecord record_;
  std::uint8_t enabled_ = 1;
};

}  // namespace YORB::Ulka::Engine::Cut::Plugins
