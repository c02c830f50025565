#pragma once

// A character's main status: the requested and current status codes and the
// stance kind each status starts. Its modes, motions and death sequences are
// not built yet: a requested status is entered at the next update, which
// sets the character's stance kind from the status table.

#include <cstdint>

#include "Application/Scene/Actor/Chara/CharaTrace.h"

namespace Application::Scene::Actor::Chara {

class CharaActor;

class CharaMainStatusController {
 public:
  static constexpr std::int32_t kNoChange = -1;
  static constexpr std::uint32_t kDefaultHoverWeight = 128;

  explicit CharaMainStatusController(CharaActor* owner) : owner_(owner) {}
  CharaMainStatusController(const CharaMainStatusController&) = delete;
  CharaMainStatusController& operator=(const CharaMainStatusController&) = delete;

  // Current and next status go back to 0 and the next entry is immediate;
  // the requested status stays.
  void Reset();
  void Refresh(bool always);
  void Update(float delta);
  // Maps an external status code to the internal status and records it as
  // requested; -1 changes nothing; a code outside the table is the internal
  // status itself (its low four bits). Answers the internal status.
  std::int32_t SetMainStatus(std::int32_t code);
  void SetHoverTarget(float target, std::uint8_t weight);
  void SetNameOverride(std::int32_t table, const char* base, const char* replacement);
  void OnWeaponPoseDone() { TraceCharaCall(owner_, "MainStatus.OnWeaponPoseDone"); }
  bool IsDeadOrDying() const;
  std::uint32_t GetCurrentStatus() const { return current_; }
  std::uint32_t GetRequestedStatus() const { return requested_; }

  // The stance kind of entering `status` (immediate entry or not).
  static std::uint32_t StanceKindOf(std::uint32_t status, bool immediate);

 private:
  CharaActor* owner_;
  std::uint32_t current_ = 0;
  std::uint32_t requested_ = 0;
  bool immediate_ = true;
};

}  // namespace Application::Scene::Actor::Chara
