#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "src/Vfx/Common/Memory/Allocator.h"
#include "src/Vfx/SceneObject/IVfxActor.h"
#include "src/Vfx/Vek/BaseActor.h"

namespace YORB::Ulka::Engine::Vfx::SceneObject {

// An effects-engine actor that is also an engine scene object's effect
// actor: the effect side's questions are answered from the engine side, and
// everything a subclass does not override gets a neutral answer. Operations
// both faces share are one function, so an override changes both faces.
class UlkaActor : public Vfx::Vek::BaseActor, public Engine::Common::ISceneObject::IVfxActor {
 public:
  explicit UlkaActor(const char* name);
  // Tells the engine listeners, then (through the base) the effect side's.
  ~UlkaActor() override;

  // Both faces.
  std::int32_t Query(std::int32_t, std::intptr_t) override { return 0; }
  void Notify(std::int32_t, std::intptr_t) override {}
  bool Hook11() const override { return true; }
  std::int32_t GetDrawValueA() const override { return 0; }
  std::int32_t GetDrawValueB() const override { return 0; }
  void Hook14(std::intptr_t) override {}
  void Hook15(std::intptr_t) override {}
  bool Hook10() const override { return true; }
  Math::Matrix* GetJointMatrixA(Math::Matrix* out, std::int32_t joint) override;
  Math::Matrix* GetJointWorldMatrix(Math::Matrix* out, std::int32_t joint) override;
  void SetOwnerValueA(std::intptr_t) override {}
  std::intptr_t GetOwnerValueA() const override { return 0; }
  void SetOwnerValueB(std::intptr_t) override {}
  std::intptr_t GetOwnerValueB() const override { return 0; }
  void Hook8(std::intptr_t) override {}
  float Hook9() const override { return 1.0f; }

  // Effect side.
  using Vfx::Vek::BaseActor::AddListener;
  using Vfx::Vek::BaseActor::RemoveListener;
  // The engine side's FindJoint (the length is not passed on).
  std::int32_t FindJoint(const char* name, std::int32_t length) override;
  const Math::Matrix* Hook21(std::intptr_t) override { return nullptr; }
  const Math::Matrix* Hook22(std::intptr_t) override { return nullptr; }

  // Engine side.
  const Math::Matrix* HookE3() const override;
  void HookE7(std::intptr_t) override {}
  void HookE8(std::intptr_t) override {}
  void HookE9(std::intptr_t) override {}
  const char* GetName() const override { return name_.c_str(); }
  void HookE14(std::intptr_t) override {}
  void HookE15(Math::Vector* out) override;
  void HookE16(Math::Vector* out) override;
  void HookE17(Math::Vector* out) override;
  float HookE18() const override { return 1.0f; }
  std::int32_t FindJoint(const char*) override { return 0; }
  void SetJointMatrixA(std::int32_t, const Math::Matrix&) override {}
  void SetJointMatrixB(std::int32_t, const Math::Matrix&) override {}
  std::int32_t HookE24(std::intptr_t) override { return 0; }
  std::int32_t HookE25(std::intptr_t) override { return 0; }
  std::int32_t GetJointCount() const override { return 0; }
  std::int32_t HookE27() const override { return kHookE27Answer; }
  bool AddListener(Engine::Common::ISceneObject::IVfxActorListener* listener) override;
  bool RemoveListener(Engine::Common::ISceneObject::IVfxActorListener* listener) override;
  void NotifyReleased() override;
  std::int32_t HookE31() const override { return 0; }
  std::int32_t HookE32() const override { return 0; }
  void HookE33(std::intptr_t) override {}
  float HookE34() const override { return 1.0f; }
  void HookE35() override {}
  void HookE36(std::intptr_t) override {}
  bool HookE37() const override { return false; }
  const Vfx::Common::Box* GetBoundsA() const override;
  const Vfx::Common::Box* GetBoundsB() const override;

  std::size_t GetEngineListenerCount() const { return engineListeners_.size(); }

  static constexpr std::int32_t kHookE27Answer = 100;

 private:
  std::string name_;
  std::vector<Engine::Common::ISceneObject::IVfxActorListener*,
              Vfx::Common::Memory::Allocator<Engine::Common::ISceneObject::IVfxActorListener*>>
      engineListeners_;
};

}  // namespace YORB::Ulka::Engine::Vfx::SceneObject
