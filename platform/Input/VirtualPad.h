#pragma once

// A pad that exists only in this process, for tests and fuzz targets: an SDL
// virtual game controller that the pad stand-ins see like a plugged-in one
// (an XInput pad). Needs pad input on (PadInput.h).

#include <cstdint>

namespace Platform::Input {

class VirtualPad {
 public:
  // Axes in SDL's game-controller order: left x, left y (down positive),
  // right x, right y, left trigger, right trigger.
  static constexpr int kAxes = 6;
  static constexpr int kButtons = 15;

  VirtualPad();
  ~VirtualPad();
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  bool IsAttached() const { return joystick_ != nullptr; }
  void SetAxis(int axis, std::int16_t value);
  // Buttons in SDL's game-controller order (A, B, X, Y, back, guide, start,
  // left stick, right stick, left shoulder, right shoulder, d-pad up, down,
  // left, right).
  void SetButton(int button, bool down);

 private:
  int deviceIndex_ = -1;
  void* joystick_ = nullptr;
};

}  // namespace Platform::Input
