#pragma once

// A character's condition ids and its sub-status word (weapon-slot states,
// pose blends, idle variants and sub-motions). Their motions are not built
// yet; the values are kept.

#include <array>
#include <cstdint>

#include "Application/Scene/Actor/Chara/CharaTrace.h"

namespace Application::Scene::Actor::Chara {

class CharaActor;

class CharaConditionController {
 public:
  static constexpr std::size_t kConditionCount = 20;

  explicit CharaConditionController(CharaActor* owner) : owner_(owner) {}
  CharaConditionController(const CharaConditionController&) = delete;
  CharaConditionController& operator=(const CharaConditionController&) = delete;

  void Setup() { TraceCharaCall(owner_, "Condition.Setup"); }
  void Update(float) { TraceCharaCall(owner_, "Condition.Update"); }
  void SetConditions(const std::array<std::uint16_t, kConditionCount>& ids, bool refresh) {
    TraceCharaCall(owner_, refresh ? "Condition.SetConditions.Refresh" : "Condition.SetConditions");
    ids_ = ids;
  }
  void SetEnabled(bool enabled) {
    TraceCharaCall(owner_, "Condition.SetEnabled");
    enabled_ = enabled;
  }
  const std::array<std::uint16_t, kConditionCount>& GetConditions() const { return ids_; }
  bool IsEnabled() const { return enabled_; }

 private:
  CharaActor* owner_;
  std::array<std::uint16_t, kConditionCount> ids_{};
  bool enabled_ = true;
};

class CharaSubStatusController {
 public:
  explicit CharaSubStatusController(CharaActor* owner) : owner_(owner) {}
  CharaSubStatusController(const CharaSubStatusController&) = delete;
  CharaSubStatusController& operator=(const CharaSubStatusController&) = delete;

  void Setup() { TraceCharaCall(owner_, "SubStatus.Setup"); }
  void Reset() { TraceCharaCall(owner_, "SubStatus.Reset"); }
  void Update() { TraceCharaCall(owner_, "SubStatus.Update"); }
  void SetSubStatus(std::int32_t word) {
    TraceCharaCall(owner_, "SubStatus.SetSubStatus");
    word_ = word;
  }
  std::int32_t GetSubStatus() const { return word_; }
  // The 16-bit word from which the pending actions of channels 19-21 are set.
  std::uint16_t GetPackedChannelWord() const { return packed_; }
  void SetPackedChannelWord(std::uint16_t word) { packed_ = word; }

 private:
  CharaActor* owner_;
  std::int32_t word_ = 0;
  std::uint16_t packed_ = 0;
};

}  // namespace Application::Scene::Actor::Chara
