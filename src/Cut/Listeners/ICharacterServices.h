#pragma once

#include <cstdint>

#include "src/Cut/Scheduler/ScheduleActor.h"
#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Cut::Listeners {

using Scheduler::SceneObject;

// A character's physics instance as the cut listeners drive it.
class IPhysicsInstance {
 public:
  static constexpr std::int32_t kIKEntryKind = 7;
  virtual ~IPhysicsInstance() = default;
  virtual std::int32_t GetEntryCount() const = 0;
  virtual const char* GetEntryName(std::int32_t entry) const = 0;
  virtual std::int32_t GetEntryKind(std::int32_t entry) const = 0;
  virtual void FadeIn(std::int32_t entry, float seconds, std::int32_t curve) = 0;
  virtual void FadeOut(std::int32_t entry, float seconds, std::int32_t curve) = 0;
  virtual void BlendIn(std::int32_t entry, float seconds, std::int32_t curve) = 0;
  virtual void BlendOut(std::int32_t entry, float seconds, std::int32_t curve) = 0;
  virtual void Pause(std::int32_t entry) = 0;
  virtual void Resume(std::int32_t entry) = 0;
  virtual void ResetEntry(std::int32_t entry, float seconds) = 0;
  virtual void ResetAll(float seconds) = 0;
  virtual void SetIKWeight(std::int32_t entry, float weight) = 0;
  virtual void SetIKTarget(std::int32_t entry, const Math::Vector& position) = 0;
  // -1 when the entry has no limit of that name.
  virtual std::int32_t FindLimit(std::int32_t entry, const char* name) const = 0;
  virtual void SetLimitBox(std::int32_t entry, std::int32_t limit, const float (&range)[4]) = 0;
  // The eight vectors in the order the listener passes them.
  virtual void SetLimitMatrix(std::int32_t entry, std::int32_t jointLimit, std::int32_t elementLimit,
                              const Math::Vector* const (&vectors)[8], float weight) = 0;
};

// What the default character listener needs of a scene object and does not
// find on the scene object layer itself (its physics controller and
// instance, joints). The application's world supplies it; without one
// every such operation answers its neutral value.
class ICharacterServices {
 public:
  virtual ~ICharacterServices() = default;
  virtual IPhysicsInstance* GetPhysicsInstance(SceneObject* object) = 0;
  // The physics controller's entry of that name; -1 when none.
  virtual std::int32_t FindPhysicsEntry(SceneObject* object, const char* name) = 0;
  virtual std::int32_t GetJointIndex(SceneObject* object, const char* name) = 0;
  virtual bool GetJointMatrix(SceneObject* object, std::int32_t joint, Math::Matrix& out) = 0;
  virtual bool GetTransform(SceneObject* object, Math::Vector& translation, Math::Vector& rotation,
                            Math::Vector& scale) = 0;
  virtual void SetTranslation(SceneObject* object, const Math::Vector& translation) = 0;
  virtual void SetRotation(SceneObject* object, const Math::Vector& rotation) = 0;
  virtual void SetScale(SceneObject* object, const Math::Vector& scale) = 0;
  virtual bool IsShown(SceneObject* object) = 0;
  virtual void Show(SceneObject* object, bool show) = 0;
};

}  // namespace YORB::Ulka::Engine::Cut::Listeners
