#pragma once

// The keyboard as collected between two polls: one bit set per key code and
// the key and character events in message order.

#include <cstdint>
#include <deque>

namespace Yorb::Input {

// Key codes run 0 .. kKeyCount-1; KeyCodeOf maps a virtual-key code.
constexpr std::int32_t kKeyCount = 144;
constexpr std::uint32_t kKeyHeld = 1;
constexpr std::uint32_t kKeyPressed = 2;
constexpr std::uint32_t kKeyReleased = 4;
constexpr std::uint32_t kKeyRepeat = 8;
constexpr std::int32_t kNoKeyCode = -1;

// The key code of a virtual-key code, or kNoKeyCode for keys the devices do
// not know (every code of 176 and above among them).
std::int32_t KeyCodeOf(std::uint32_t virtualKey);

struct KeyEvent {
  static constexpr std::uint8_t kNone = 0;
  static constexpr std::uint8_t kDown = 1;
  static constexpr std::uint8_t kUp = 2;
  static constexpr std::uint8_t kCharacter = 4;

  std::uint8_t kind = kNone;
  std::uint8_t key = 0;
  // The character's UTF-8 bytes, first byte at the lowest address, zero
  // padded; 0 for key events.
  std::uint32_t character = 0;

  bool operator==(const KeyEvent&) const = default;
};

struct KeyboardState {
  bool changed = false;
  std::uint32_t keys[kKeyCount] = {};
  std::deque<KeyEvent> events;

  // The oldest event (taken out when `remove`), or the empty event.
  KeyEvent NextEvent(bool remove);
  // Pressed, released and repeat bits go, held stays; events go.
  void Clear();
};

// The character field of a UTF-16 unit encoded by itself.
std::uint32_t CharacterOfUnit(char16_t unit);

}  // namespace Yorb::Input
