#pragma once

// A character's deferred status changes, applied by ticket. Not built yet:
// the pushes are recorded only.

#include <cstdint>

#include "Application/Scene/Actor/Chara/CharaTrace.h"

namespace Application::Scene::Actor::Chara {

class CharaActor;

class StatusChangeQueue {
 public:
  explicit StatusChangeQueue(CharaActor* owner) : owner_(owner) {}
  StatusChangeQueue(const StatusChangeQueue&) = delete;
  StatusChangeQueue& operator=(const StatusChangeQueue&) = delete;

  // Nothing to set up or reset.
  void Setup() { TraceCharaCall(owner_, "StatusQueue.Setup"); }
  void SetTicket(std::int32_t) { TraceCharaCall(owner_, "StatusQueue.SetTicket"); }
  void PushStatus(std::int32_t) { TraceCharaCall(owner_, "StatusQueue.PushStatus"); }
  void PushStance(std::int32_t) { TraceCharaCall(owner_, "StatusQueue.PushStance"); }
  void PushPose(std::uint16_t) { TraceCharaCall(owner_, "StatusQueue.PushPose"); }
  void PushMove(std::uint16_t) { TraceCharaCall(owner_, "StatusQueue.PushMove"); }
  void PushPoseTable(const void*, std::uint32_t) { TraceCharaCall(owner_, "StatusQueue.PushPoseTable"); }
  void ApplyUntil(std::uint32_t) { TraceCharaCall(owner_, "StatusQueue.ApplyUntil"); }
  void ApplyAll() { TraceCharaCall(owner_, "StatusQueue.ApplyAll"); }

 private:
  CharaActor* owner_;
};

}  // namespace Application::Scene::Actor::Chara
