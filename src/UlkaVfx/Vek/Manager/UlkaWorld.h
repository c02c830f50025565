#pragma once

#include <cstdint>

#include "src/UlkaVfx/Vek/UlkaHandleAdapter.h"
#include "src/Vfx/IVfxObject/IHandleAdapter.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {
class IWorld;
}

namespace YORB::Ulka::Engine::UlkaVfx::Vek {

// The engine world as the effects engine asks it: the frame rate in engine
// ticks and the memory-handle adapter, which the world owns.
class UlkaWorld final : public Vfx::IVfxObject::IWorld {
 public:
  explicit UlkaWorld(Fw::SceneObject::IWorld* world) : world_(world) {}
  ~UlkaWorld() override = default;
  UlkaWorld(const UlkaWorld&) = delete;
  UlkaWorld& operator=(const UlkaWorld&) = delete;

  // The world's configured frame rate times 300000, truncated (0 when the
  // world has no configuration). Returns `out`.
  std::int32_t* GetFrameRate(std::int32_t* out) const override;
  UlkaHandleAdapter* GetHandleAdapter() override { return &handleAdapter_; }
  Fw::SceneObject::IWorld* GetCommonWorld() const { return world_; }

  // The scaling rule alone: in double precision, truncated toward zero.
  static std::int32_t ScaleFrameRate(float framesPerSecond);

 private:
  Fw::SceneObject::IWorld* world_;
  UlkaHandleAdapter handleAdapter_;
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek
