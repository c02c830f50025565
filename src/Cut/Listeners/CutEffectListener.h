#pragma once

#include <cstdint>

#include "src/Cut/Common/CutSceneMemoryObject.h"
#include "src/Cut/Listeners/ListenerServices.h"
#include "src/Cut/Plugins/Listeners/ICutEffectListener.h"

namespace YORB::Ulka::Engine::Cut::Listeners {

using Plugins::IClip;
using Plugins::IEffectListener;
using Plugins::IScheduleActor;

// The engine's effect listener: effects come from the scheduler's effect
// leaf and live in the effect container of the actor's scene object.
class CutEffectListener : public Plugins::ICutEffectListener, public Common::CutSceneMemoryObject {
 public:
  static constexpr std::uint8_t kKeep = 1;
  static constexpr const char* kProxyActorKind = "ProxyActor";

  explicit CutEffectListener(IEffectServices* services = nullptr) : services_(services) {}
  void SetServices(IEffectServices* services) { services_ = services; }

  IEffect* CreateEffect(IClip* clip, IScheduleActor* actor, Scheduler::Scheduler* scheduler,
                        std::int32_t identifier) override;
  void AttachEffect(IClip* clip, IScheduleActor* actor, IEffect* effect) override;
  bool AddEffectListener(IClip* clip, IScheduleActor* actor, IEffect* effect,
                         IEffectListener* listener) override;
  bool RemoveEffectListener(IClip* clip, IScheduleActor* actor, IEffect* effect,
                            IEffectListener* listener) override;
  bool SetEffectMatrix(IClip* clip, IScheduleActor* actor, IEffect* effect,
                       const Math::Matrix& matrix) override;
  bool StartEffect(IClip* clip, IScheduleActor* actor, IEffect* effect) override;
  bool StopEffect(IClip* clip, IScheduleActor* actor, IEffect* effect) override;
  void DetachEffect(IClip* clip, IScheduleActor* actor, IEffect* effect, std::uint8_t keep) override;
  void KillEffect(IClip* clip, IScheduleActor* actor, IEffect* effect) override;
  void ComposeEffectTransform(IClip* clip, IScheduleActor* actor, const Math::Vector& baseRotation,
                              const Math::Vector& basePosition, const Math::Vector& scale,
                              Math::Vector& rotation, Math::Vector& translation) override;
  std::uint32_t GetEffectOwnerId(Scheduler::Scheduler* scheduler, IScheduleActor* actor,
                                 std::intptr_t value) override;

 private:
  IEffectServices* services_;
};

}  // namespace YORB::Ulka::Engine::Cut::Listeners
