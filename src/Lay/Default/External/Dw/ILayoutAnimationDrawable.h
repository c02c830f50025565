#pragma once

// The animation operations of a layout model drawable: animations are added
// by resource and named by the handle that comes back (negative: none).

#include <cstdint>

#include "src/Lay/Interfaces/LayoutResourceInterfaces.h"

namespace YORB::Ulka::Engine::Lay::Default::External::Dw {

class ILayoutAnimationDrawable {
 public:
  virtual ~ILayoutAnimationDrawable() = default;
  // -1 when the animation cannot be added.
  virtual std::int32_t AddAnimation(Parvel::Layout::ResourceNode* animation) = 0;
  virtual bool RemoveAnimation(std::int32_t handle) = 0;
  virtual void PlayAnimation(std::int32_t handle, std::uint32_t flags) = 0;
  virtual void StopAnimation(std::int32_t handle) = 0;
};

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Dw
