#pragma once

#include <cstdint>
#include <vector>

#include "src/Vfx/Common/EffectObject.h"
#include "src/Vfx/Common/Memory/Allocator.h"
#include "src/Vfx/IVfxObject/IActor.h"

namespace YORB::Ulka::Engine::Vfx::Vek {

// The neutral actor: it keeps the listeners and answers every question
// harmlessly (identity matrices, no joints, zero values). Adapters derive
// from it and override what they can answer. Destruction tells every
// listener, in registration order, that the actor is gone.
class BaseActor : public IVfxObject::IActor, public Common::Object, private Common::NonCopyable {
 public:
  BaseActor() = default;
  ~BaseActor() override;

  // Appends unless present; true.
  bool AddListener(IVfxObject::IActorListener* listener) override;
  // Removes the first occurrence; true, also when absent.
  bool RemoveListener(IVfxObject::IActorListener* listener) override;
  bool HasCapability(std::int32_t) const override { return false; }
  std::int32_t Query(std::int32_t, std::intptr_t) override { return 0; }
  void Notify(std::int32_t, std::intptr_t) override {}
  const Math::Matrix* GetWorldMatrix() const override;
  const Math::Vector* Hook7() const override;
  void Hook8(std::intptr_t) override {}
  float Hook9() const override { return 1.0f; }
  bool Hook10() const override { return true; }
  bool Hook11() const override { return true; }
  std::int32_t FindJoint(const char*, std::int32_t) override { return 0; }
  const Math::Matrix* Hook21(std::intptr_t) override;
  const Math::Matrix* Hook22(std::intptr_t) override;
  Math::Matrix* GetJointWorldMatrix(Math::Matrix* out, std::int32_t joint) override;
  Math::Matrix* GetJointMatrixA(Math::Matrix* out, std::int32_t joint) override;
  std::int32_t Hook25() const override { return 0; }

  std::size_t GetListenerCount() const { return listeners_.size(); }

 private:
  std::vector<IVfxObject::IActorListener*, Common::Memory::Allocator<IVfxObject::IActorListener*>> listeners_;
};

}  // namespace YORB::Ulka::Engine::Vfx::Vek
