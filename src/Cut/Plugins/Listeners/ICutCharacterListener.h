#pragma once

#include <cstdint>

#include "src/Cut/Scheduler/Clip.h"
#include "src/Cut/Scheduler/ScheduleActor.h"
#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {
class ResourceNode;
}

namespace YORB::Ulka::Engine::Cut::Scheduler {
class ActorContainer;
class ResourceReference;
}  // namespace YORB::Ulka::Engine::Cut::Scheduler

namespace YORB::Ulka::Engine::Cut::Plugins {

using Scheduler::IClip;
using Scheduler::IScheduleActor;
using ResourceNode = Dw::SceneGraph::Resource::ResourceNode;

// What the IK target clip hands over.
struct IKTargetRecord {
  float weight = 0.0f;
  std::int32_t chain = -1;  // -1: every IK entry
  std::uint8_t kind = 0;    // 0: a point in the cut's space; else a joint of the target actor
  std::int8_t targetActor = -1;
  std::int32_t targetJoint = -1;
  Math::Vector position{0.0f, 0.0f, 0.0f, 1.0f};
  std::int32_t last = 0;
};

// What the IK target limit clip hands over: angles in degrees.
struct IKLimitRecord {
  const char* controller = nullptr;
  const char* joint = nullptr;
  float angles[6] = {};
};
struct IKLimitElement {
  const char* name = nullptr;
  Math::Vector vectors[8] = {};
};

// Everything a clip does to the character (or other scene object) bound to
// a cut actor. The defaults act on the actor's scene object and answer a
// neutral value when there is none.
class ICutCharacterListener {
 public:
  virtual ResourceNode* FindActorResource(IClip* clip, IScheduleActor* actor,
                                          Scheduler::ResourceReference* reference, const std::uint8_t* name,
                                          const std::uint32_t* type) = 0;
  virtual void AttachObject(IClip* clip, IScheduleActor* actor, IScheduleActor* target, std::int32_t joint,
                            const Math::Vector& offsetPosition, const Math::Vector& offsetRotation) = 0;
  virtual bool DetachObject(IClip* clip, IScheduleActor* actor) = 0;
  virtual bool BindProxyActor(IClip* clip, IScheduleActor* actor) = 0;
  virtual bool AddBoundProxyActor(IClip* clip, IScheduleActor* actor) = 0;
  virtual bool RegisterMccListener(IClip* clip, IScheduleActor* actor) = 0;
  virtual bool ReleaseActorObject(IClip* clip, IScheduleActor* actor) = 0;
  virtual bool IsObjectShown(IClip* clip, IScheduleActor* actor) = 0;
  virtual bool ShowObject(IClip* clip, IScheduleActor* actor, bool show) = 0;
  virtual bool ShowObjectTree(IClip* clip, IScheduleActor* actor, Scheduler::ActorContainer* actors,
                              bool show) = 0;
  virtual bool IsModelShown(IClip* clip, IScheduleActor* actor) = 0;
  virtual void ShowModel(IClip* clip, IScheduleActor* actor, bool show) = 0;
  virtual Math::Vector* GetTranslation(Math::Vector* out, IClip* clip, IScheduleActor* actor) = 0;
  virtual bool SetTranslation(IClip* clip, IScheduleActor* actor, const Math::Vector& translation,
                              bool flag) = 0;
  virtual Math::Vector* GetRotation(Math::Vector* out, IClip* clip, IScheduleActor* actor) = 0;
  virtual bool SetRotation(IClip* clip, IScheduleActor* actor, const Math::Vector& rotation) = 0;
  virtual Math::Vector* GetScale(Math::Vector* out, IClip* clip, IScheduleActor* actor) = 0;
  virtual bool SetScale(IClip* clip, IScheduleActor* actor, const Math::Vector& scale) = 0;
  virtual void ComposeTransform(IClip* clip, IScheduleActor* actor, const Math::Vector& baseRotation,
                                const Math::Vector& basePosition, const Math::Vector& scale,
                                Math::Vector& rotation, Math::Vector& translation) = 0;
  virtual bool IsCharacterReady(IClip* clip, IScheduleActor* actor) = 0;
  virtual void SetFootSound(IClip* clip, IScheduleActor* actor, bool on) = 0;
  virtual std::int32_t GetJointIndexEx(IClip* clip, IScheduleActor* actor, const char* joint,
                                       void* sound) = 0;
  virtual std::uint32_t GetModelValue(IClip* clip, IScheduleActor* actor) = 0;
  virtual void SetModelValue(IClip* clip, IScheduleActor* actor, std::uint32_t value) = 0;
  virtual void AddModelLights(IClip* clip, IScheduleActor* actor, void* lights) = 0;
  virtual void RemoveModelLights(IClip* clip, IScheduleActor* actor, void* lights) = 0;
  virtual void* SetShadowSwitch1(IClip* clip, IScheduleActor* actor, bool on) = 0;
  virtual void* SetShadowSwitch2(IClip* clip, IScheduleActor* actor, bool on) = 0;
  virtual void* SetShadowSwitch3(IClip* clip, IScheduleActor* actor, bool on) = 0;
  virtual void* SetShadowSwitch4(IClip* clip, IScheduleActor* actor, bool on) = 0;
  virtual void FadeInPhysicsEntry(IClip* clip, IScheduleActor* actor, const char* entry,
                                  std::int32_t ticks) = 0;
  virtual void FadeOutPhysicsEntry(IClip* clip, IScheduleActor* actor, const char* entry,
                                   std::int32_t ticks) = 0;
  virtual void FadePhysicsEntry(IClip* clip, IScheduleActor* actor, const char* entry, std::uint8_t on,
                                std::int32_t ticks, std::int32_t curve, std::int32_t ignored) = 0;
  virtual void FadePhysicsEntries(IClip* clip, IScheduleActor* actor, const char* prefix, std::uint8_t on,
                                  std::int32_t ticks, std::int32_t curve, std::int32_t ignored) = 0;
  virtual void BlendPhysicsEntry(IClip* clip, IScheduleActor* actor, const char* entry, std::uint8_t on,
                                 std::int32_t ticks, std::int32_t curve, std::int32_t ignored) = 0;
  virtual void PausePhysicsEntry(IClip* clip, IScheduleActor* actor, const char* entry, std::uint8_t pause,
                                 std::int32_t ignored) = 0;
  virtual void ResetPhysics(IClip* clip, IScheduleActor* actor, const char* entry, std::int32_t ticks) = 0;
  virtual void SetIKTarget(IClip* clip, IScheduleActor* actor, IScheduleActor* target,
                           const IKTargetRecord& record, const Math::Matrix& transform) = 0;
  virtual void SetIKTargetAlias(IClip* clip, IScheduleActor* actor, IScheduleActor* target,
                                const IKTargetRecord& record, const Math::Matrix& transform) = 0;
  virtual void EndIKTarget(IClip* clip, IScheduleActor* actor, const IKTargetRecord& record) = 0;
  virtual void SetIKTargetLimit(IClip* clip, IScheduleActor* actor, const IKLimitRecord& record,
                                std::int32_t count, const IKLimitElement* elements) = 0;
  virtual std::int32_t GetPhysicsEntryIndex(IClip* clip, IScheduleActor* actor, const char* entry) = 0;
  virtual std::int32_t GetJointIndex(IClip* clip, IScheduleActor* actor, const char* joint) = 0;
  virtual bool GetJointMatrix(IClip* clip, IScheduleActor* actor, std::int32_t joint, Math::Matrix& out) = 0;
  virtual ~ICutCharacterListener() = default;
};

}  // namespace YORB::Ulka::Engine::Cut::Plugins
