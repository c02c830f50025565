#pragma once

#include <cstdint>

#include "src/Cut/Scheduler/ScheduleActor.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

struct ACTION_ACTOR_DATA {
  std::uint8_t bytes[Scheduler::CutData::kActorHeaderSize];
};

// The first actor of an action-curve schedule ("ActionActor"): stands for
// the actor the action is played on, which the action clip sets.
class ActionActor : public Scheduler::BaseActorImpl<ACTION_ACTOR_DATA> {
 public:
  static constexpr const char* kKindName = "ActionActor";
  static constexpr std::size_t kFlagsOffset = 4;
  static constexpr std::uint8_t kFlag6 = 1u << 6;
  static constexpr std::uint8_t kFlag7 = 1u << 7;

  using BaseActorImpl::BaseActorImpl;

  Scheduler::SceneObject* GetSceneObject() const override {
    return action_ != nullptr ? action_->GetSceneObject() : nullptr;
  }
  Scheduler::IScheduleActor* GetActionObject() const { return action_; }
  void SetActionObject(Scheduler::IScheduleActor* action) { action_ = action; }
  bool GetRecordFlag6() const { return data_ != nullptr && (data_[kFlagsOffset] & kFlag6) != 0; }
  bool GetRecordFlag7() const { return data_ != nullptr && (data_[kFlagsOffset] & kFlag7) != 0; }

 private:
  Scheduler::IScheduleActor* action_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Cut::Plugins
