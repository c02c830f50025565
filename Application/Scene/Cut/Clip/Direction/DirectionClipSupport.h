#pragma once

// What the direction clips share: the clip type's version byte, the scene
// links of ICutDirectionScene, the bound character and actor, the scheduler's
// pending requests and the proxy look-up by name.

#include <cstdint>
#include <string>

#include "Application/Scene/Cut/Clip/Base/BaseClipImpl.h"
#include "Application/Scene/Cut/Clip/Direction/DirectionClipSeams.h"
#include "src/Common/FrameTicks.h"

namespace Application::Scene::Cut::Clip {

// Engine ticks of one frame (1/30 s) in record fields that count frames.
inline constexpr auto kTicksPerRecordFrame =
    static_cast<std::int32_t>(YORB::Ulka::Engine::Common::kTicksPerRecordFrame);
inline constexpr auto kRecordFramesPerSecond =
    static_cast<std::int32_t>(YORB::Ulka::Engine::Common::kRecordFramesPerSecond);
// Wait (hold) modes of a clip.
inline constexpr std::int32_t kWaitNone =
    static_cast<std::int32_t>(YORB::Ulka::Engine::Cut::Scheduler::HoldMode::kNormal);
inline constexpr std::int32_t kWaitHold =
    static_cast<std::int32_t>(YORB::Ulka::Engine::Cut::Scheduler::HoldMode::kHoldTimeline);
inline constexpr std::int32_t kWaitRunOn =
    static_cast<std::int32_t>(YORB::Ulka::Engine::Cut::Scheduler::HoldMode::kRunPastEnd);

// The scene world's direction side of the clip's schedule; null without one.
ICutDirectionScene* DirectionSceneOf(const YORB::Ulka::Engine::Cut::Scheduler::Scheduler* scheduler);
// The cut manager actor's operations; null when a link is missing.
ICutDirection* CutDirectionOf(const YORB::Ulka::Engine::Cut::Scheduler::Scheduler* scheduler);
// Whether the scheduler has a skip or stop request pending.
bool HasPendingRequest(const YORB::Ulka::Engine::Cut::Scheduler::Scheduler* scheduler);
// The cut's proxy actor whose proxy name (its name, or its number in decimal)
// equals `key` byte for byte; null without one.
YORB::Ulka::Engine::Cut::Scheduler::IScheduleActor* FindProxyByName(
    YORB::Ulka::Engine::Cut::Scheduler::Scheduler* scheduler, const std::string& key);
// Whether the actor is of the kind the cut registered as "ProxyActor".
bool IsCutProxy(YORB::Ulka::Engine::Cut::Scheduler::Scheduler* scheduler,
                YORB::Ulka::Engine::Cut::Scheduler::IScheduleActor* actor);

template <class DATA>
class DirectionClip : public BaseClipImpl<DATA> {
 public:
  using BaseClipImpl<DATA>::BaseClipImpl;

  // The clip type's version (attribute) byte.
  std::uint8_t GetVersion() const {
    const YORB::Ulka::Engine::Cut::Scheduler::ClipType* type = this->GetClipType();
    return type != nullptr ? type->attribute : 0;
  }
  ICutDirectionScene* GetDirectionScene(
      const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) const {
    return DirectionSceneOf(parameter.scheduler);
  }
  ICutDirection* GetDirection(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) const {
    return CutDirectionOf(parameter.scheduler);
  }
  // The bound object of the cut actor as a character (only when the actor
  // has one).
  IDirectionCharacter* GetCharacter(
      const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) const {
    return this->template GetBoundAs<IDirectionCharacter>(parameter);
  }
  // A 32-bit field, 0 past the record's size.
  template <class T>
  T Field(std::size_t offset) const {
    T value{};
    this->ReadField(offset, value);
    return value;
  }
};

}  // namespace Application::Scene::Cut::Clip
