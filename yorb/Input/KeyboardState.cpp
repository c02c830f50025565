#include "yorb/Input/KeyboardState.h"

#include <array>
#include <cstring>

#include "yorb/Misc/Utf8String.h"

namespace Yorb::Input {

namespace {

constexpr std::uint32_t kMappedCodes = 176;
constexpr std::uint8_t kUnmapped = 0xFF;

// Virtual-key code to key code: the codes that keep their number, the two
// lock keys and the left/right modifier keys.
constexpr std::array<std::uint8_t, kMappedCodes> BuildKeyTable() {
  std::array<std::uint8_t, kMappedCodes> table{};
  for (auto& entry : table) entry = kUnmapped;
  constexpr struct {
    std::uint8_t first;
    std::uint8_t last;
  } kSame[] = {{8, 9},   {13, 13}, {16, 21}, {25, 25},  {27, 29},  {32, 40},
               {44, 46}, {48, 57}, {65, 93}, {96, 107}, {109, 123}};
  for (const auto& range : kSame)
    for (std::uint32_t v = range.first; v <= range.last; ++v) table[v] = static_cast<std::uint8_t>(v);
  table[144] = 128;
  table[145] = 129;
  for (std::uint32_t v = 160; v <= 165; ++v) table[v] = static_cast<std::uint8_t>(v - 160 + 138);
  return table;
}

constexpr std::array<std::uint8_t, kMappedCodes> kKeyTable = BuildKeyTable();

}  // namespace

std::int32_t KeyCodeOf(std::uint32_t virtualKey) {
  if (virtualKey >= kMappedCodes) return kNoKeyCode;
  const std::uint8_t code = kKeyTable[virtualKey];
  return code == kUnmapped ? kNoKeyCode : code;
}

KeyEvent KeyboardState::NextEvent(bool remove) {
  if (events.empty()) return KeyEvent{};
  const KeyEvent event = events.front();
  if (remove) events.pop_front();
  return event;
}

void KeyboardState::Clear() {
  changed = false;
  events.clear();
  for (std::uint32_t& key : keys) key &= kKeyHeld;
}

std::uint32_t CharacterOfUnit(char16_t unit) {
  char bytes[4] = {};
  Misc::Utf8String::EncodeUcs2(unit, bytes);
  std::uint32_t character = 0;
  std::memcpy(&character, bytes, sizeof character);
  return character;
}

}  // namespace Yorb::Input
