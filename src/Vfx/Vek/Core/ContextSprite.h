#pragma once

#include <cstdint>

namespace YORB::Ulka::Engine::Vfx::Vek {

// The one sprite of a context, as the context's unit-update pass sees it:
// its clock advances by the frame's ticks. The sprite makes itself the
// context's sprite and clears that again when it goes.
class IContextSprite {
 public:
  virtual ~IContextSprite() = default;
  virtual void AdvanceClock(std::int32_t frames) = 0;
};

}  // namespace YORB::Ulka::Engine::Vfx::Vek
