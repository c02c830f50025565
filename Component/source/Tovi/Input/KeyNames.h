#pragma once

#include <cstdint>
#include <span>

namespace Tovi::Input {

// The modifier flags markup writes ("Modifiers"): Alt, Control and Shift.
inline constexpr std::uint32_t kMarkupModifierAlt = 1;
inline constexpr std::uint32_t kMarkupModifierControl = 2;
inline constexpr std::uint32_t kMarkupModifierShift = 4;

// A key name markup may write and the Windows virtual-key code it stands
// for.
struct KeyNameRow {
  const char* name;
  std::int32_t code;
};

// The 89 key names, each with its virtual-key code (some codes have two
// names: Return and Enter, Capital and CapsLock ...).
std::span<const KeyNameRow> GetKeyNames();

// A markup key text as a key code: a key name (whole, ignoring ASCII case);
// else, when the text holds "0x" (any case), the hexadecimal number after
// its first occurrence (up to the first byte that is no hexadecimal digit,
// saturated at 32 bits); else the text's first byte as a signed character,
// so a single letter is its own code ("A" is 65, "a" 97). A null text is 0.
std::int32_t KeyCodeFromName(const char* text);

// The flags of every modifier name ("Alt", "Control", "Shift") found
// anywhere in the text, ignoring ASCII case: "Control+Shift" is 6.
std::uint32_t ParseModifiers(const char* text);

}  // namespace Tovi::Input
