#pragma once

// The character listener through which the engine's own clips (set
// position, transform, show and hide) move and show layout objects: every
// operation goes to the cut actor itself, that is to the layout object a
// layout actor is bound to. What a layout object does not have (models,
// joints, physics entries, sounds, lights, shadows) answers neutrally.

#include <cstdint>

#include "src/Cut/Plugins/Listeners/ICutCharacterListener.h"
#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Lay::Default::External::Cut::Listener {

using YORB::Ulka::Engine::Cut::Plugins::IClip;
using YORB::Ulka::Engine::Cut::Plugins::IScheduleActor;

class LayCutCharacterListener : public Parvel::LayoutMemoryObject,
                                public YORB::Ulka::Engine::Cut::Plugins::ICutCharacterListener {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay";
  static constexpr std::int32_t kNoIndex = -1;

  // Visibility and the transform, forwarded to the actor.
  bool IsObjectShown(IClip* clip, IScheduleActor* actor) override;
  bool ShowObject(IClip* clip, IScheduleActor* actor, bool show) override;
  // The actor container is not used: the actor alone is shown or hidden.
  bool ShowObjectTree(IClip* clip, IScheduleActor* actor, Engine::Cut::Scheduler::ActorContainer* actors,
                      bool show) override;
  bool IsModelShown(IClip*, IScheduleActor*) override { return true; }
  void ShowModel(IClip*, IScheduleActor*, bool) override {}
  Math::Vector* GetTranslation(Math::Vector* out, IClip* clip, IScheduleActor* actor) override;
  bool SetTranslation(IClip* clip, IScheduleActor* actor, const Math::Vector& translation,
                      bool flag) override;
  Math::Vector* GetRotation(Math::Vector* out, IClip* clip, IScheduleActor* actor) override;
  bool SetRotation(IClip* clip, IScheduleActor* actor, const Math::Vector& rotation) override;
  Math::Vector* GetScale(Math::Vector* out, IClip* clip, IScheduleActor* actor) override;
  bool SetScale(IClip* clip, IScheduleActor* actor, const Math::Vector& scale) override;
  // Layout objects do not follow the cut's root: the values stay as given.
  void ComposeTransform(IClip*, IScheduleActor*, const Math::Vector&, const Math::Vector&,
                        const Math::Vector&, Math::Vector&, Math::Vector&) override {}

  // Everything else: nothing, false, 0, null or no index.
  YORB::Ulka::Engine::Cut::Plugins::ResourceNode* FindActorResource(
      IClip*, IScheduleActor*, Engine::Cut::Scheduler::ResourceReference*, const std::uint8_t*,
      const std::uint32_t*) override {
    return nullptr;
  }
  void AttachObject(IClip*, IScheduleActor*, IScheduleActor*, std::int32_t, const Math::Vector&,
                    const Math::Vector&) override {}
  bool DetachObject(IClip*, IScheduleActor*) override { return false; }
  bool BindProxyActor(IClip*, IScheduleActor*) override { return false; }
  bool AddBoundProxyActor(IClip*, IScheduleActor*) override { return false; }
  bool RegisterMccListener(IClip*, IScheduleActor*) override { return false; }
  bool ReleaseActorObject(IClip*, IScheduleActor*) override { return false; }
  bool IsCharacterReady(IClip*, IScheduleActor*) override { return false; }
  void SetFootSound(IClip*, IScheduleActor*, bool) override {}
  std::int32_t GetJointIndexEx(IClip*, IScheduleActor*, const char*, void*) override { return 0; }
  std::uint32_t GetModelValue(IClip*, IScheduleActor*) override { return 0; }
  void SetModelValue(IClip*, IScheduleActor*, std::uint32_t) override {}
  void AddModelLights(IClip*, IScheduleActor*, void*) override {}
  void RemoveModelLights(IClip*, IScheduleActor*, void*) override {}
  void* SetShadowSwitch1(IClip*, IScheduleActor*, bool) override { return nullptr; }
  void* SetShadowSwitch2(IClip*, IScheduleActor*, bool) override { return nullptr; }
  void* SetShadowSwitch3(IClip*, IScheduleActor*, bool) override { return nullptr; }
  void* SetShadowSwitch4(IClip*, IScheduleActor*, bool) override { return nullptr; }
  void FadeInPhysicsEntry(IClip*, IScheduleActor*, const char*, std::int32_t) override {}
  void FadeOutPhysicsEntry(IClip*, IScheduleActor*, const char*, std::int32_t) override {}
  void FadePhysicsEntry(IClip*, IScheduleActor*, const char*, std::uint8_t, std::int32_t, std::int32_t,
                        std::int32_t) override {}
  void FadePhysicsEntries(IClip*, IScheduleActor*, const char*, std::uint8_t, std::int32_t, std::int32_t,
                          std::int32_t) override {}
  void BlendPhysicsEntry(IClip*, IScheduleActor*, const char*, std::uint8_t, std::int32_t, std::int32_t,
                         std::int32_t) override {}
  void PausePhysicsEntry(IClip*, IScheduleActor*, const char*, std::uint8_t, std::int32_t) override {}
  void ResetPhysics(IClip*, IScheduleActor*, const char*, std::int32_t) override {}
  void SetIKTarget(IClip*, IScheduleActor*, IScheduleActor*,
                   const YORB::Ulka::Engine::Cut::Plugins::IKTargetRecord&, const Math::Matrix&) override {}
  void SetIKTargetAlias(IClip*, IScheduleActor*, IScheduleActor*,
                        const YORB::Ulka::Engine::Cut::Plugins::IKTargetRecord&,
                        const Math::Matrix&) override {}
  void EndIKTarget(IClip*, IScheduleActor*,
                   const YORB::Ulka::Engine::Cut::Plugins::IKTargetRecord&) override {}
  void SetIKTargetLimit(IClip*, IScheduleActor*, const YORB::Ulka::Engine::Cut::Plugins::IKLimitRecord&,
                        std::int32_t, const YORB::Ulka::Engine::Cut::Plugins::IKLimitElement*) override {}
  std::int32_t GetPhysicsEntryIndex(IClip*, IScheduleActor*, const char*) override { return kNoIndex; }
  std::int32_t GetJointIndex(IClip*, IScheduleActor*, const char*) override { return kNoIndex; }
  bool GetJointMatrix(IClip*, IScheduleActor*, std::int32_t, Math::Matrix&) override { return false; }
};

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Cut::Listener
