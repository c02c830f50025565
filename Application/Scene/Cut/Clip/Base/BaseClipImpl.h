#pragma once

// The base of every application clip: the engine's clip base over the
// clip's record type DATA, with the record convention of the application's
// records and the ways a clip reaches the scene (its cut actor, the actor's
// bound scene object, the scene world's camera, map and cut manager actors)
// and the parameter record of its schedule.
//
// A clip's record is read in place from the loaded cut data, never copied
// into the clip and never written: little-endian, offsets from the start of
// the record. The 16-byte common header carries the actor index at 3 and the
// start time (engine ticks) at 4; the clip's own fields follow from 16. The
// declared size of DATA (header included) is the fixed part of the record;
// GetExtraData is the first byte after it.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "Application/Scene/Cut/Clip/Base/BaseTalmereParameter.h"
#include "Application/Scene/Cut/Clip/Base/CutSceneLinks.h"
#include "src/Cut/Scheduler/Clip.h"
#include "src/Cut/Scheduler/CutDataFormat.h"
#include "src/Cut/Scheduler/ScheduleActor.h"
#include "src/Cut/Scheduler/Scheduler.h"

namespace Application::Scene::Cut::Clip {

// The common header's fields that application clips read.
struct ClipRecordLayout {
  static constexpr std::size_t kHeaderSize = 16;
  static constexpr std::size_t kActorIndexOffset = 3;
  static constexpr std::size_t kStartTimeOffset = 4;
  // The first field of a clip's own part (the one word of the 20-byte
  // "header" records).
  static constexpr std::size_t kFirstFieldOffset = 16;
};

// The 20-byte record of many clips: the common header and one 32-bit word;
// the clip's parameters follow from offset 20.
struct CLIP_DATA_HEADER {
  std::uint8_t header[ClipRecordLayout::kHeaderSize];
  std::uint32_t word;
};
static_assert(sizeof(CLIP_DATA_HEADER) == 20);

template <class DATA>
class BaseClipImpl : public YORB::Ulka::Engine::Cut::Scheduler::BaseClipImpl<DATA> {
  static_assert(std::is_trivially_copyable_v<DATA>, "a clip record is plain bytes");
  static_assert(sizeof(DATA) >= ClipRecordLayout::kHeaderSize, "a clip record starts with the common header");

 public:
  using Engine = YORB::Ulka::Engine::Cut::Scheduler::BaseClipImpl<DATA>;
  using ClipParameter = YORB::Ulka::Engine::Cut::Scheduler::ClipParameter;
  using IScheduleActor = YORB::Ulka::Engine::Cut::Scheduler::IScheduleActor;
  using SceneObject = YORB::Ulka::Engine::Fw::SceneObject::Actor;

  BaseClipImpl(const std::uint8_t* data, const YORB::Ulka::Engine::Cut::Scheduler::ClipType* type)
      : Engine(data, type) {}
  // The clip lives in its scheduler's block, which goes as a whole.
  ~BaseClipImpl() override = default;

  // The first byte after the record's fixed part.
  const std::uint8_t* GetExtraData() const { return this->data_ + sizeof(DATA); }
  // The record's declared size field (the common header's first word).
  std::size_t GetRecordBytes() const {
    const std::int16_t size = this->GetRecordSize();
    return size > 0 ? static_cast<std::size_t>(size) : 0;
  }
  // A field of the record at `offset` (from the record's start), read by
  // copy; false, and `out` unchanged, when the record's size does not reach
  // past the field.
  template <class T>
  bool ReadField(std::size_t offset, T& out) const {
    static_assert(std::is_trivially_copyable_v<T>);
    if (offset + sizeof(T) > GetRecordBytes()) return false;
    std::memcpy(&out, this->data_ + offset, sizeof(T));
    return true;
  }

  // The cut actor that the record's actor index names; null without one.
  IScheduleActor* GetCutActor(const ClipParameter& parameter) const {
    return parameter.GetActor(this->GetActorIndex());
  }
  // That actor's scene object, used only when the actor says it has one.
  SceneObject* GetBoundObject(const ClipParameter& parameter) const {
    IScheduleActor* actor = GetCutActor(parameter);
    return actor != nullptr && actor->HasSceneObject() ? actor->GetSceneObject() : nullptr;
  }
  // The bound object as interface I of the scene (a character, a light
  // actor), by a run-time type test; null otherwise.
  template <class I>
  I* GetBoundAs(const ClipParameter& parameter) const {
    return dynamic_cast<I*>(GetBoundObject(parameter));
  }

  ICutSceneWorld* GetSceneWorld(const ClipParameter& parameter) const {
    return CutSceneWorldOf(parameter.scheduler);
  }
  ICutManagerServices* GetCutManager(const ClipParameter& parameter) const {
    ICutSceneWorld* world = GetSceneWorld(parameter);
    return world != nullptr ? world->GetCutManagerServices() : nullptr;
  }

  // The schedule's parameter record as class T; null when the schedule has
  // none or one of another class.
  template <class T>
  T* GetScheduleParameter(const ClipParameter& parameter) const {
    return Register::FindScheduleParameter<T>(parameter.scheduler);
  }
};

}  // namespace Application::Scene::Cut::Clip
