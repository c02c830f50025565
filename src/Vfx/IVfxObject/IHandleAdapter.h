#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Common/FrameTicks.h"
#include "src/Vfx/IVfxObject/IObject.h"

namespace YORB::Ulka::Engine::Memory::Alternative {
class IHandle;
}

namespace YORB::Ulka::Engine::Vfx::IVfxObject {

// How the effects engine makes and frees its host's relocatable memory
// handles: child handles of a parent, or of the adapter's own root.
class IHandleAdapter : public virtual IObject {
 public:
  using Handle = Memory::Alternative::IHandle;

  // A child of `parent` for the region at `value`, of `size` less the
  // parent's base size; null without a parent or when it cannot be made.
  virtual Handle* CreateHandle(Handle* parent, std::size_t size, std::uintptr_t value) = 0;
  virtual Handle* CreateOwnHandle(std::size_t size, std::uintptr_t value) = 0;
  // Both given: the parent lets the child go.
  virtual void ReleaseChild(Handle* parent, Handle* child) = 0;
  virtual void DestroyHandle(Handle* handle) = 0;
  // The handle's base size and its size limit.
  virtual std::uintptr_t GetHandleValueA(const Handle* handle) const = 0;
  virtual std::size_t GetHandleValueB(const Handle* handle) const = 0;
};

// The host world as the effects engine asks it: its frame rate in ticks
// (frames per second times 300000) and its handle adapter.
class IWorld : public virtual IObject {
 public:
  static constexpr double kFrameRateScale = static_cast<double>(Engine::Common::kTicksPerSecond);

  // Writes the frame rate to `out` and answers `out`.
  virtual std::int32_t* GetFrameRate(std::int32_t* out) const = 0;
  virtual IHandleAdapter* GetHandleAdapter() = 0;
};

}  // namespace YORB::Ulka::Engine::Vfx::IVfxObject
