#pragma once

// The action queues of a character, one per channel. Not built yet: the
// requests are counted and the last one kept.

#include <cstdint>

#include "Application/Scene/Actor/Chara/CharaActionRequest.h"
#include "Application/Scene/Actor/Chara/CharaTrace.h"

namespace Application::Scene::Actor::Chara {

class CharaActor;

class CharaActionController {
 public:
  explicit CharaActionController(CharaActor* owner) : owner_(owner) {}
  CharaActionController(const CharaActionController&) = delete;
  CharaActionController& operator=(const CharaActionController&) = delete;

  void Setup() { TraceCharaCall(owner_, "Action.Setup"); }
  void Reset() { TraceCharaCall(owner_, "Action.Reset"); }
  void Update() { TraceCharaCall(owner_, "Action.Update"); }
  void Refresh() { TraceCharaCall(owner_, "Action.Refresh"); }
  // Plays the action; false when it cannot be queued.
  bool Request(const CharaActionRequest& request) {
    TraceCharaCall(owner_, "Action.Request");
    last_ = request;
    ++requests_;
    return true;
  }
  void Preload(const CharaActionRequest& request) {
    TraceCharaCall(owner_, "Action.Preload");
    last_ = request;
  }
  const CharaActionRequest& GetLastRequest() const { return last_; }
  std::uint32_t GetRequestCount() const { return requests_; }

 private:
  CharaActor* owner_;
  CharaActionRequest last_;
  std::uint32_t requests_ = 0;
};

}  // namespace Application::Scene::Actor::Chara
