#pragma once

#include <cstdint>

#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"
#include "src/Vfx/IVfxObject/IObject.h"

namespace YORB::Ulka::Engine::Vfx::IVfxObject {

class IActor;

// Told when an actor goes away, so effects drop it from their slots.
class IActorListener : public virtual IObject {
 public:
  virtual void OnActorReleased(IActor* actor) = 0;
};

// What effects ask of the object they are attached to. The operations whose
// meaning only their callers in the control modules fix keep neutral names.
class IActor : public virtual IObject {
 public:
  virtual bool AddListener(IActorListener* listener) = 0;
  virtual bool RemoveListener(IActorListener* listener) = 0;
  virtual bool HasCapability(std::int32_t value) const = 0;
  virtual std::int32_t Query(std::int32_t kind, std::intptr_t value) = 0;
  virtual void Notify(std::int32_t kind, std::intptr_t value) = 0;
  virtual const Math::Matrix* GetWorldMatrix() const = 0;
  virtual const Math::Vector* Hook7() const = 0;
  virtual void Hook8(std::intptr_t value) = 0;
  virtual float Hook9() const = 0;
  virtual bool Hook10() const = 0;
  virtual bool Hook11() const = 0;
  virtual std::int32_t GetDrawValueA() const { return 0; }
  virtual std::int32_t GetDrawValueB() const { return 0; }
  virtual void Hook14(std::intptr_t) {}
  virtual void Hook15(std::intptr_t) {}
  virtual void SetOwnerValueA(std::intptr_t) {}
  virtual std::intptr_t GetOwnerValueA() const { return 0; }
  virtual void SetOwnerValueB(std::intptr_t) {}
  virtual std::intptr_t GetOwnerValueB() const { return 0; }
  // The joint of that name (length bytes of it), 0 when there is none.
  virtual std::int32_t FindJoint(const char* name, std::int32_t length) = 0;
  virtual const Math::Matrix* Hook21(std::intptr_t value) = 0;
  virtual const Math::Matrix* Hook22(std::intptr_t value) = 0;
  // Both fill the caller's matrix and return it.
  virtual Math::Matrix* GetJointWorldMatrix(Math::Matrix* out, std::int32_t joint) = 0;
  virtual Math::Matrix* GetJointMatrixA(Math::Matrix* out, std::int32_t joint) = 0;
  virtual std::int32_t Hook25() const = 0;
};

}  // namespace YORB::Ulka::Engine::Vfx::IVfxObject
