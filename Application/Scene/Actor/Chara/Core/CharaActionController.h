#pragma once

// The action queues of a character: 23 channels of queued actions, started
// in order, ticked while running, the oldest stopped when a channel holds
// more than its limit, and released once their schedules have wound down.

#include <array>
#include <cstdint>
#include <deque>
#include <memory>

#include "Application/Scene/Actor/Chara/Core/CharaActionQue.h"
#include "Application/Scene/Actor/Chara/Core/CharaTrace.h"
#include "Application/Scene/Actor/Chara/Movement/CharaActionRequest.h"

namespace Application::Scene::Actor::Chara::Core {

class CharaActor;

class CharaActionController {
 public:
  static constexpr std::uint32_t kChannelCount = 23;

  explicit CharaActionController(CharaActor* owner);
  CharaActionController(const CharaActionController&) = delete;
  CharaActionController& operator=(const CharaActionController&) = delete;
  ~CharaActionController();

  void Setup() { TraceCharaCall(owner_, "Action.Setup"); }
  void Reset();
  void Update();
  void Refresh() { TraceCharaCall(owner_, "Action.Refresh"); }

  // Appends an action to the request's channel. A request naming no channel
  // (beyond 22) is refused and reported finished at once, as is an action
  // that cannot be built; false then.
  bool QueueAction(const Chara::Movement::CharaActionRequest& request);
  // Appends a preload; false for a channel beyond 22.
  bool QueuePreload(const Chara::Movement::CharaActionRequest& request);

  // What runs the actions (not owned); null: every action ends at once.
  void SetRunner(CharaActionRunner* runner) { runner_ = runner; }
  CharaActionRunner* GetRunner() const { return runner_; }

  std::size_t GetEntryCount(std::uint32_t channel) const;
  const CharaActionQueBase* GetEntry(std::uint32_t channel, std::size_t index) const;
  const Chara::Movement::CharaActionRequest& GetLastRequest() const { return last_; }
  std::uint32_t GetRequestCount() const { return requests_; }

 private:
  using Channel = std::deque<std::unique_ptr<CharaActionQueBase>>;

  void RestoreLimits();
  void ClearChannels();

  CharaActor* owner_;
  CharaActionRunner* runner_ = nullptr;
  std::array<Channel, kChannelCount> channels_;
  std::array<std::uint8_t, kChannelCount> limits_{};
  Chara::Movement::CharaActionRequest last_;
  std::uint32_t requests_ = 0;
};

}  // namespace Application::Scene::Actor::Chara::Core
