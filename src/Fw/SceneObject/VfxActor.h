#pragma once

#include <cstdint>

#include "src/Math/Matrix.h"
#include "src/Vfx/Common/Memory/VfxMemory.h"
#include "src/Vfx/SceneObject/EngineEffectActor.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {

class Actor;

// The actor's face inside the effects engine: placement and joints are those
// of the engine actor that owns it, so effects attached to the actor follow
// its model. Everything else is the adapter actor's neutral answer. Its
// memory comes from the effects engine (the framework's category):
// `new (VfxActor::kMemoryCategory) VfxActor(name)`.
class VfxActor : public Vfx::SceneObject::UlkaActor {
 public:
  static constexpr std::int32_t kMemoryCategory = Vfx::Common::Memory::kVfxCategoryFrameworkFw;

  explicit VfxActor(const char* name);
  ~VfxActor() override = default;

  // Set by the actor right after construction; not owned.
  void SetOwner(Actor* owner) { owner_ = owner; }
  Actor* GetOwner() const { return owner_; }

  // The owner's model world matrix; the base's identity without one.
  const Math::Matrix* GetWorldMatrix() const override;
  // 0 for a null name, without asking the owner.
  std::int32_t FindJoint(const char* name) override;
  using Vfx::SceneObject::UlkaActor::FindJoint;
  Math::Matrix* GetJointMatrixA(Math::Matrix* out, std::int32_t joint) override;
  Math::Matrix* GetJointWorldMatrix(Math::Matrix* out, std::int32_t joint) override;
  void SetJointMatrixA(std::int32_t joint, const Math::Matrix& matrix) override;
  void SetJointMatrixB(std::int32_t joint, const Math::Matrix& matrix) override;
  std::int32_t GetJointCount() const override;

 private:
  Actor* owner_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Fw::SceneObject
