#pragma once

#include <cstdint>

namespace YORB::Ulka::Engine::Fw::Framework::Vek {

// What one pad did over recent frames, for 16 buttons: held, pressed this
// frame, auto-repeat, presses within a double-press window and frames held.
// Each frame the owner marks every button that is down, reads, then ends the
// frame. Buttons outside 0-15 are ignored and answer 0.
class PadRepeatRecord {
 public:
  static constexpr int kButtonCount = 16;
  // State bits.
  static constexpr std::uint8_t kHeld = 0x01;
  static constexpr std::uint8_t kRepeated = 0x02;  // first press or auto-repeat
  static constexpr std::uint8_t kPressed = 0x04;   // went down this frame
  // Settings, in frames.
  static constexpr std::uint8_t kDoublePressWindow = 10;
  static constexpr std::uint8_t kFirstRepeatDelay = 12;
  static constexpr std::uint8_t kRepeatInterval = 3;
  static constexpr std::uint8_t kMaxHeldFrames = 255;
  // Button numbers the debug toggles use.
  static constexpr int kButtonL1 = 2;
  static constexpr int kButtonR3 = 10;

  void MarkDown(int button);
  void EndFrame();

  bool IsHeld(int button) const { return (State(button) & kHeld) != 0; }
  bool IsPressed(int button) const { return (State(button) & kPressed) != 0; }
  bool IsRepeated(int button) const { return (State(button) & kRepeated) != 0; }
  // Presses within the window, 0 unless the button went down this frame.
  std::uint8_t GetPressCount(int button) const;
  void ResetPressCount(int button);
  std::uint8_t GetHeldFrames(int button) const;

 private:
  struct Button {
    std::uint8_t state = 0;
    std::uint8_t previous = 0;
    std::uint8_t repeatCountdown = 0;
    std::uint8_t pressCount = 0;
    std::uint8_t window = 0;
    std::uint8_t heldFrames = 0;
  };
  static bool Valid(int button) { return button >= 0 && button < kButtonCount; }
  std::uint8_t State(int button) const { return Valid(button) ? buttons_[button].state : 0; }

  Button buttons_[kButtonCount];
};

}  // namespace YORB::Ulka::Engine::Fw::Framework::Vek
