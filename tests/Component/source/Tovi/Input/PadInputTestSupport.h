#pragma once

#include <cstdint>

#include "Component/source/Tovi/Input/PadDevice.h"

namespace Tovi::Input::Testing {

// A pad whose state the test sets; counts the events it was asked to raise.
class FakePadDevice final : public PadDevice {
 public:
  void RaisePadEvent(std::int32_t, bool) override { ++raised; }
  std::int32_t GetAxisLX() const override { return axisLX; }
  std::int32_t GetAxisLY() const override { return axisLY; }
  std::int32_t GetAxisRX() const override { return axisRX; }
  std::int32_t GetAxisRY() const override { return axisRY; }
  std::uint32_t GetButtonState() const override { return state; }
  std::uint32_t GetButtonPressed() const override { return pressed; }
  std::uint32_t GetButtonRepeat() const override { return repeat; }
  std::uint32_t GetButtonReleased() const override { return released; }

  std::int32_t axisLX = 0;
  std::int32_t axisLY = 0;
  std::int32_t axisRX = 0;
  std::int32_t axisRY = 0;
  std::uint32_t state = 0;
  std::uint32_t pressed = 0;
  std::uint32_t repeat = 0;
  std::uint32_t released = 0;
  int raised = 0;
};

}  // namespace Tovi::Input::Testing
