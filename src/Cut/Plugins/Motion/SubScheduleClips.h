#pragma once

#include <cstdint>

#include "src/Cut/Plugins/Motion/ActionClip.h"
#include "src/Cut/Scheduler/Clip.h"
#include "src/Cut/Scheduler/ScheduleActor.h"

namespace YORB::Ulka::Engine::Cut::CutScenePlayer {
class CutSceneObject;
}

namespace YORB::Ulka::Engine::Cut::Plugins {

class IClipListenerHolder;

struct SCHEDULE_CLIP_DATA {
  std::uint8_t bytes[32];
};
struct SCHEDULE_ACTOR_DATA {
  std::uint8_t bytes[40];
};

// Binds the proxy actors of `sub` in actor order to the actors of `parent`
// that the mapping bytes name (255 leaves a proxy unbound). Only the bytes
// the record holds are read: proxies beyond them stay unbound, and a byte
// naming no parent actor binds nothing.
void BindMappedProxies(Cut::Scheduler::Scheduler* sub, Cut::Scheduler::Scheduler* parent,
                       const std::uint8_t* mapping, std::size_t count);

// Plays a whole nested cut schedule for as long as the clip runs.
class ScheduleClip : public Cut::Scheduler::BaseClipImpl<SCHEDULE_CLIP_DATA> {
 public:
  static constexpr std::size_t kResourceIndexOffset = 16;
  static constexpr std::size_t kMappingCountOffset = 28;
  static constexpr std::size_t kMappingOffset = 29;
  static constexpr std::uint8_t kUnmapped = 255;

  using BaseClipImpl::BaseClipImpl;
  ~ScheduleClip() override;

  void OnEnter(const Cut::Scheduler::ClipParameter& p) override;
  void OnIdle(const Cut::Scheduler::ClipParameter& p) override;
  void OnFinish(const Cut::Scheduler::ClipParameter& p) override;
  // The record's own size: it ends with its mapping bytes.
  const std::uint8_t* GetRecordEnd() const override;
  Cut::Scheduler::Scheduler* GetNested() const { return sub_; }
  // The mapping bytes the record holds (at most the declared count).
  std::size_t GetMappingCount() const;

 private:
  Cut::Scheduler::Scheduler* sub_ = nullptr;
};

// Owns one sub-schedule that the start, step (schedule actor) and end clips
// control ("ScheduleActor"). States: 0 idle, 2 running, 3 ended.
class ScheduleActor : public Cut::Scheduler::BaseActorImpl<SCHEDULE_ACTOR_DATA> {
 public:
  static constexpr const char* kKindName = "ScheduleActor";
  static constexpr std::size_t kResourceIndexOffset = 32;
  static constexpr std::size_t kMappingCountOffset = 36;
  static constexpr std::size_t kMappingOffset = 37;
  static constexpr std::int32_t kIdle = 0;
  static constexpr std::int32_t kRunning = 2;
  static constexpr std::int32_t kEnded = 3;

  using BaseActorImpl::BaseActorImpl;
  ~ScheduleActor() override;

  void StartSubSchedule(Cut::Scheduler::ClipBase* clip, IClipListenerHolder* holder,
                        const Cut::Scheduler::ClipParameter& p);
  void StepSubSchedule(const Cut::Scheduler::ClipParameter& p);
  void StopSubSchedule(const Cut::Scheduler::ClipParameter& p);
  void ClearHandleListeners() override;
  std::int32_t GetRunState() const { return runState_; }
  std::int32_t GetRequestState() const { return requestState_; }
  void SetRunState(std::int32_t state) { runState_ = state; }
  Cut::Scheduler::Scheduler* GetSubSchedule() const { return sub_; }
  CutScenePlayer::CutSceneObject* GetHandle() const { return handle_; }
  // -1 when the record does not reach it.
  std::int32_t GetResourceIndex() const;

 private:
  std::size_t RecordSize() const;
  void DropSub();

  std::int32_t runState_ = 0;
  std::int32_t requestState_ = 0;
  Cut::Scheduler::Scheduler* sub_ = nullptr;
  Cut::Scheduler::Scheduler* parent_ = nullptr;
  CutScenePlayer::CutSceneObject* handle_ = nullptr;
};

// Starts the schedule actor's sub-schedule unless it runs.
class StartSubScheduleClip : public Cut::Scheduler::BaseClipImpl<Cut::Scheduler::BASE_CLIP_DATA> {
 public:
  using BaseClipImpl::BaseClipImpl;
  void OnEnter(const Cut::Scheduler::ClipParameter& p) override;
};

// Stops the schedule actor's sub-schedule when it finishes.
class EndSubScheduleClip : public Cut::Scheduler::BaseClipImpl<Cut::Scheduler::BASE_CLIP_DATA> {
 public:
  using BaseClipImpl::BaseClipImpl;
  void OnFinish(const Cut::Scheduler::ClipParameter& p) override;
};

// Steps the schedule actor's sub-schedule every frame while both its states
// are running, and stops it once it ended or when the clip finishes.
class ScheduleActorClip : public Cut::Scheduler::BaseClipImpl<Cut::Scheduler::BASE_CLIP_DATA> {
 public:
  using BaseClipImpl::BaseClipImpl;
  void OnEnter(const Cut::Scheduler::ClipParameter& p) override;
  void OnIdle(const Cut::Scheduler::ClipParameter& p) override;
  void OnFinish(const Cut::Scheduler::ClipParameter& p) override;
};

}  // namespace YORB::Ulka::Engine::Cut::Plugins
