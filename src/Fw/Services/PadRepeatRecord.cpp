#include "src/Fw/Services/PadRepeatRecord.h"

namespace YORB::Ulka::Engine::Fw::Framework::Vek {

void PadRepeatRecord::MarkDown(int button) {
  if (!Valid(button)) return;
  Button& b = buttons_[button];
  if ((b.state & kHeld) != 0) return;  // marked twice in one frame
  if ((b.previous & kHeld) == 0) {
    // A new press: it counts towards a double press and fires at once.
    if (b.pressCount < 255) ++b.pressCount;
    b.window = kDoublePressWindow;
    b.repeatCountdown = kFirstRepeatDelay;
    b.heldFrames = 1;
    b.state = kHeld | kPressed | kRepeated;
    return;
  }
  if (b.heldFrames < kMaxHeldFrames) ++b.heldFrames;
  b.state = kHeld;
  if (b.repeatCountdown > 0) --b.repeatCountdown;
  if (b.repeatCountdown == 0) {
    b.state |= kRepeated;
    b.repeatCountdown = kRepeatInterval;
  }
}

void PadRepeatRecord::EndFrame() {
  for (Button& b : buttons_) {
    b.previous = b.state;
    b.state = 0;
    if (b.window > 0 && --b.window == 0) b.pressCount = 0;
  }
}

std::uint8_t PadRepeatRecord::GetPressCount(int button) const {
  return IsPressed(button) ? buttons_[button].pressCount : 0;
}

void PadRepeatRecord::ResetPressCount(int button) {
  if (!Valid(button)) return;
  buttons_[button].pressCount = 0;
  buttons_[button].window = 0;
}

std::uint8_t PadRepeatRecord::GetHeldFrames(int button) const {
  return IsHeld(button) ? buttons_[button].heldFrames : 0;
}

}  // namespace YORB::Ulka::Engine::Fw::Framework::Vek
