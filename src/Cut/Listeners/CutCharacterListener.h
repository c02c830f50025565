#pragma once

#include "src/Common/FrameTicks.h"
#include "src/Cut/Common/CutSceneMemoryObject.h"
#include "src/Cut/Listeners/ICharacterServices.h"
#include "src/Cut/Listeners/MccListener.h"
#include "src/Cut/Plugins/Listeners/ICutCharacterListener.h"

namespace YORB::Ulka::Engine::Cut::Listeners {

using Plugins::IClip;
using Plugins::IKLimitElement;
using Plugins::IKLimitRecord;
using Plugins::IKTargetRecord;
using Plugins::IScheduleActor;
using Plugins::ResourceNode;

// The engine's character listener over the actor's scene object.
class CutCharacterListener : public Plugins::ICutCharacterListener, public Common::CutSceneMemoryObject {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Cut.Listenrs";
  static constexpr double kTicksPerSecond = static_cast<double>(Engine::Common::kTicksPerSecond);
  static constexpr float kLimitWeight = 1.0f / 6.0f;
  // The physics instance takes an element's vectors in this order.
  static constexpr int kLimitVectorOrder[8] = {6, 3, 7, 4, 2, 5, 0, 1};

  explicit CutCharacterListener(ICharacterServices* services = nullptr);
  ~CutCharacterListener() override;
  CutCharacterListener(const CutCharacterListener&) = delete;
  CutCharacterListener& operator=(const CutCharacterListener&) = delete;
  void SetServices(ICharacterServices* services) { services_ = services; }
  // The motion listener this listener registers with characters' schedule
  // controllers (owned; null when the memory system could not serve).
  MccListener* GetMccListener() const { return mcc_; }

  ResourceNode* FindActorResource(IClip* clip, IScheduleActor* actor, Scheduler::ResourceReference* reference,
                                  const std::uint8_t* name, const std::uint32_t* type) override;
  void AttachObject(IClip*, IScheduleActor*, IScheduleActor*, std::int32_t, const Math::Vector&,
                    const Math::Vector&) override {}
  bool DetachObject(IClip*, IScheduleActor*) override { return false; }
  bool BindProxyActor(IClip* clip, IScheduleActor* actor) override;
  bool AddBoundProxyActor(IClip* clip, IScheduleActor* actor) override;
  // Loads the actor, then registers the motion listener with the schedule
  // controller of its scene object when it has one; the load's answer.
  bool RegisterMccListener(IClip* clip, IScheduleActor* actor) override;
  bool ReleaseActorObject(IClip*, IScheduleActor* actor) override {
    return actor != nullptr && actor->ReleaseResources();
  }
  bool IsObjectShown(IClip* clip, IScheduleActor* actor) override;
  bool ShowObject(IClip* clip, IScheduleActor* actor, bool show) override;
  bool ShowObjectTree(IClip* clip, IScheduleActor* actor, Scheduler::ActorContainer*, bool show) override {
    return ShowObject(clip, actor, show);
  }
  bool IsModelShown(IClip* clip, IScheduleActor* actor) override { return IsObjectShown(clip, actor); }
  void ShowModel(IClip* clip, IScheduleActor* actor, bool show) override { ShowObject(clip, actor, show); }
  Math::Vector* GetTranslation(Math::Vector* out, IClip* clip, IScheduleActor* actor) override;
  bool SetTranslation(IClip* clip, IScheduleActor* actor, const Math::Vector& translation,
                      bool flag) override;
  Math::Vector* GetRotation(Math::Vector* out, IClip* clip, IScheduleActor* actor) override;
  bool SetRotation(IClip* clip, IScheduleActor* actor, const Math::Vector& rotation) override;
  Math::Vector* GetScale(Math::Vector* out, IClip* clip, IScheduleActor* actor) override;
  bool SetScale(IClip* clip, IScheduleActor* actor, const Math::Vector& scale) override;
  void ComposeTransform(IClip* clip, IScheduleActor* actor, const Math::Vector& baseRotation,
                        const Math::Vector& basePosition, const Math::Vector& scale, Math::Vector& rotation,
                        Math::Vector& translation) override;
  bool IsCharacterReady(IClip*, IScheduleActor*) override { return true; }
  void SetFootSound(IClip*, IScheduleActor*, bool) override {}
  std::int32_t GetJointIndexEx(IClip* clip, IScheduleActor* actor, const char* joint, void*) override {
    return GetJointIndex(clip, actor, joint);
  }
  std::uint32_t GetModelValue(IClip*, IScheduleActor*) override { return 0; }
  void SetModelValue(IClip*, IScheduleActor*, std::uint32_t) override {}
  void AddModelLights(IClip*, IScheduleActor*, void*) override {}
  void RemoveModelLights(IClip*, IScheduleActor*, void*) override {}
  void* SetShadowSwitch1(IClip*, IScheduleActor*, bool) override { return nullptr; }
  void* SetShadowSwitch2(IClip*, IScheduleActor*, bool) override { return nullptr; }
  void* SetShadowSwitch3(IClip*, IScheduleActor*, bool) override { return nullptr; }
  void* SetShadowSwitch4(IClip*, IScheduleActor*, bool) override { return nullptr; }
  void FadeInPhysicsEntry(IClip* clip, IScheduleActor* actor, const char* entry, std::int32_t ticks) override;
  void FadeOutPhysicsEntry(IClip* clip, IScheduleActor* actor, const char* entry,
                           std::int32_t ticks) override;
  void FadePhysicsEntry(IClip* clip, IScheduleActor* actor, const char* entry, std::uint8_t on,
                        std::int32_t ticks, std::int32_t curve, std::int32_t ignored) override;
  void FadePhysicsEntries(IClip* clip, IScheduleActor* actor, const char* prefix, std::uint8_t on,
                          std::int32_t ticks, std::int32_t curve, std::int32_t ignored) override;
  void BlendPhysicsEntry(IClip* clip, IScheduleActor* actor, const char* entry, std::uint8_t on,
                         std::int32_t ticks, std::int32_t curve, std::int32_t ignored) override;
  void PausePhysicsEntry(IClip* clip, IScheduleActor* actor, const char* entry, std::uint8_t pause,
                         std::int32_t ignored) override;
  void ResetPhysics(IClip* clip, IScheduleActor* actor, const char* entry, std::int32_t ticks) override;
  void SetIKTarget(IClip* clip, IScheduleActor* actor, IScheduleActor* target, const IKTargetRecord& record,
                   const Math::Matrix& transform) override;
  void SetIKTargetAlias(IClip* clip, IScheduleActor* actor, IScheduleActor* target,
                        const IKTargetRecord& record, const Math::Matrix& transform) override {
    SetIKTarget(clip, actor, target, record, transform);
  }
  void EndIKTarget(IClip*, IScheduleActor*, const IKTargetRecord&) override {}
  void SetIKTargetLimit(IClip* clip, IScheduleActor* actor, const IKLimitRecord& record, std::int32_t count,
                        const IKLimitElement* elements) override;
  std::int32_t GetPhysicsEntryIndex(IClip* clip, IScheduleActor* actor, const char* entry) override;
  std::int32_t GetJointIndex(IClip* clip, IScheduleActor* actor, const char* joint) override;
  bool GetJointMatrix(IClip* clip, IScheduleActor* actor, std::int32_t joint, Math::Matrix& out) override;

 private:
  SceneObject* ObjectOf(IScheduleActor* actor) const;
  // The actor's physics instance (null without object, services or instance).
  IPhysicsInstance* PhysicsOf(IScheduleActor* actor, SceneObject** object = nullptr) const;
  // The instance's entry of that name, or -1.
  std::int32_t EntryOf(IScheduleActor* actor, const char* name, IPhysicsInstance** physics) const;

  ICharacterServices* services_;
  MccListener* mcc_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Cut::Listeners
