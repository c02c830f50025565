#pragma once

#include <cstdint>

#include "src/Cut/Scheduler/Clip.h"
#include "src/Cut/Scheduler/RegisterClips.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

struct BINDACTOR_CLIP_DATA {
  std::uint8_t bytes[20];
};
struct UNBINDACTOR_CLIP_DATA {
  std::uint8_t bytes[16];
};

// Binds a proxy actor of the cut to its game object when it starts.
class BindActorClip : public Scheduler::CheckedClip<BINDACTOR_CLIP_DATA> {
 public:
  static constexpr const char* kName = "BindActorClip";
  static constexpr std::size_t kSetShownOffset = 16;
  static constexpr std::size_t kShownOffset = 17;
  // Records of this version and later carry the shown state.
  static constexpr std::uint8_t kShownVersion = 2;

  using CheckedClip::CheckedClip;
  void OnEnter(const Scheduler::ClipParameter& parameter) override;
};

// Hands a proxy actor to the scheduler's bound-proxy list.
class UnbindActorClip : public Scheduler::CheckedClip<UNBINDACTOR_CLIP_DATA> {
 public:
  static constexpr const char* kName = "UnbindActorClip";

  using CheckedClip::CheckedClip;
  void OnEnter(const Scheduler::ClipParameter& parameter) override;
  // Straight from running to finished.
  void OnExit(const Scheduler::ClipParameter&) override {}
};

// Whether the actor is of the kind the cut registered as "ProxyActor".
bool IsProxyActor(Scheduler::Scheduler* scheduler, Scheduler::IScheduleActor* actor);

}  // namespace YORB::Ulka::Engine::Cut::Plugins
