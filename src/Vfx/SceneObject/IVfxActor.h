#pragma once

#include <cstdint>

#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"
#include "src/Vfx/Common/MathConstants.h"

// The engine scene objects' face towards the effects engine. Operations that
// the effects engine's own actor face also has carry the same signature, so
// one override answers both faces.

namespace YORB::Ulka::Engine::Common::ISceneObject {

class IVfxActor;

class IVfxActorListener {
 public:
  // The actor is going away.
  virtual void OnVfxActorReleased(IVfxActor* actor) = 0;
  virtual ~IVfxActorListener() = default;
};

class IVfxActor {
 public:
  virtual ~IVfxActor() = default;
  virtual std::int32_t Query(std::int32_t kind, std::intptr_t value) = 0;
  virtual void Notify(std::int32_t kind, std::intptr_t value) = 0;
  virtual const Math::Matrix* HookE3() const = 0;
  virtual bool Hook11() const = 0;
  virtual std::int32_t GetDrawValueA() const = 0;
  virtual std::int32_t GetDrawValueB() const = 0;
  virtual void HookE7(std::intptr_t value) = 0;
  virtual void HookE8(std::intptr_t value) = 0;
  virtual void HookE9(std::intptr_t value) = 0;
  virtual void Hook14(std::intptr_t value) = 0;
  virtual void Hook15(std::intptr_t value) = 0;
  virtual const char* GetName() const = 0;
  virtual bool Hook10() const = 0;
  virtual void HookE14(std::intptr_t value) = 0;
  virtual void HookE15(Math::Vector* out) = 0;
  virtual void HookE16(Math::Vector* out) = 0;
  virtual void HookE17(Math::Vector* out) = 0;
  virtual float HookE18() const = 0;
  // The joint of that name; 0 when there is none.
  virtual std::int32_t FindJoint(const char* name) = 0;
  // Both fill the caller's matrix and return it.
  virtual Math::Matrix* GetJointMatrixA(Math::Matrix* out, std::int32_t joint) = 0;
  virtual Math::Matrix* GetJointWorldMatrix(Math::Matrix* out, std::int32_t joint) = 0;
  virtual void SetJointMatrixA(std::int32_t joint, const Math::Matrix& matrix) = 0;
  virtual void SetJointMatrixB(std::int32_t joint, const Math::Matrix& matrix) = 0;
  virtual std::int32_t HookE24(std::intptr_t value) = 0;
  virtual std::int32_t HookE25(std::intptr_t value) = 0;
  virtual std::int32_t GetJointCount() const = 0;
  virtual std::int32_t HookE27() const = 0;
  // No listener twice; true.
  virtual bool AddListener(IVfxActorListener* listener) = 0;
  // Removes the first equal entry; true.
  virtual bool RemoveListener(IVfxActorListener* listener) = 0;
  // Tells every engine listener, in order, that the actor goes away.
  virtual void NotifyReleased() = 0;
  virtual std::int32_t HookE31() const = 0;
  virtual std::int32_t HookE32() const = 0;
  virtual void HookE33(std::intptr_t value) = 0;
  virtual float HookE34() const = 0;
  virtual void HookE35() = 0;
  virtual void HookE36(std::intptr_t value) = 0;
  virtual bool HookE37() const = 0;
  virtual void SetOwnerValueA(std::intptr_t value) = 0;
  virtual std::intptr_t GetOwnerValueA() const = 0;
  virtual void SetOwnerValueB(std::intptr_t value) = 0;
  virtual std::intptr_t GetOwnerValueB() const = 0;
  virtual const Vfx::Common::Box* GetBoundsA() const = 0;
  virtual const Vfx::Common::Box* GetBoundsB() const = 0;
  virtual void Hook8(std::intptr_t value) = 0;
  virtual float Hook9() const = 0;
};

}  // namespace YORB::Ulka::Engine::Common::ISceneObject
