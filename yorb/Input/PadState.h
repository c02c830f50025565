#pragma once

// The logical state of the selected pad: two sticks of about -100 to 100 and
// sixteen buttons.

#include <cstdint>

namespace Yorb::Input {

struct PadState {
  std::int32_t leftX = 0;
  std::int32_t leftY = 0;
  std::int32_t rightX = 0;
  std::int32_t rightY = 0;
  std::int32_t held = 0;
  std::int32_t pressed = 0;
  std::int32_t released = 0;
  std::int32_t repeat = 0;
  std::int32_t reserved = 0;  // always 0

  bool Differs(const PadState& other) const {
    return leftX != other.leftX || leftY != other.leftY || rightX != other.rightX || rightY != other.rightY ||
           held != other.held || pressed != other.pressed || released != other.released ||
           repeat != other.repeat;
  }
  void Reset() { *this = PadState{}; }
};

static_assert(sizeof(PadState) == 36);

}  // namespace Yorb::Input
