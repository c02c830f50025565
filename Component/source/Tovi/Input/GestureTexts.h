#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "yorb/Misc/Utf8String.h"

namespace Tovi::Input {

// A mouse gesture's action; each has the button mask it concerns.
enum class MouseAction : std::int32_t {
  kLeftClick = 0,
  kLeftDoubleClick = 1,
  kMiddleClick = 2,
  kMiddleDoubleClick = 3,
  kNoButton = 4,  // no text: an event in which no button is held
  kRightClick = 5,
  kRightDoubleClick = 6,
  kWheelClick = 7,
};

inline constexpr std::uint32_t kMouseButtonLeft = 1;
inline constexpr std::uint32_t kMouseButtonMiddle = 2;
inline constexpr std::uint32_t kMouseButtonRight = 4;

// The pad action bits: buttons, directions of the two sticks, and the two
// stick axes as wholes.
inline constexpr std::uint32_t kPadLUp = 0x1;
inline constexpr std::uint32_t kPadLDown = 0x2;
inline constexpr std::uint32_t kPadLLeft = 0x4;
inline constexpr std::uint32_t kPadLRight = 0x8;
inline constexpr std::uint32_t kPadRUp = 0x10;
inline constexpr std::uint32_t kPadRDown = 0x20;
inline constexpr std::uint32_t kPadRLeft = 0x40;
inline constexpr std::uint32_t kPadRRight = 0x80;
inline constexpr std::uint32_t kPadL1 = 0x100;
inline constexpr std::uint32_t kPadL2 = 0x200;
inline constexpr std::uint32_t kPadL3 = 0x400;
inline constexpr std::uint32_t kPadR1 = 0x800;
inline constexpr std::uint32_t kPadR2 = 0x1000;
inline constexpr std::uint32_t kPadR3 = 0x2000;
inline constexpr std::uint32_t kPadSelect = 0x4000;
inline constexpr std::uint32_t kPadStart = 0x8000;
inline constexpr std::uint32_t kPadAxisL = 0x10000;
inline constexpr std::uint32_t kPadAxisR = 0x20000;

// The markup's "MouseAction" text of an action ("LeftClick" ...; names
// compare ignoring ASCII case); no value for an unknown text. The action
// without a button has no text.
std::optional<MouseAction> ParseMouseAction(std::string_view text);
// The action's text; null for the action without a button or a value
// outside the table.
const char* GetMouseActionText(MouseAction action);
// The buttons the action concerns (1 left, 2 middle, 4 right; 0 for the
// action without a button and the wheel).
std::uint32_t GetMouseActionButtons(MouseAction action);

// The markup's "PadAction" text: one name ("L1", "AxisL" ...; ignoring ASCII
// case) or several joined by ',' (blanks around a name allowed), as the
// bits together; no value for an empty text, an empty name or an unknown one.
std::optional<std::uint32_t> ParsePadAction(std::string_view text);
// The markup binding's reading of a "PadAction" text: the bits of every
// name that occurs anywhere in it, ignoring ASCII case, whatever stands
// between them ("L1R1", "L1|R1" and "L1 R1" are all L1 and R1); 0 when no
// name occurs. A null text is 0.
std::uint32_t FindPadActionNames(const char* text);
// The names of the set bits in bit order joined by ','; bits without a name
// are left out.
Yorb::Misc::Utf8String FormatPadAction(std::uint32_t bits);
// The name of one bit, null when it has none.
const char* GetPadActionText(std::uint32_t bit);

}  // namespace Tovi::Input
