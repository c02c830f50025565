#pragma once

#include <cstdint>

#include "Component/source/Tovi/ValueTexts.h"

namespace Tovi::Input {

// The built-in cursor shapes a "Cursor" text can name, in their table order.
enum class CursorShape : std::int32_t {
  kArrow,
  kHand,
  kIBeam,
  kNo,
  kNone,
  kSizeNESW,
  kSizeNS,
  kSizeNWSE,
  kSizeWE,
  kWait,
  kHandGrab,
};
inline constexpr int kCursorShapeCount = 11;

// The built-in anchor appearances an "Anchor" text can name.
enum class AnchorShape : std::int32_t { kArrowLeftSide, kArrowLeftSideNo, kNone };
inline constexpr int kAnchorShapeCount = 3;

// The shape a text names (ASCII case ignored), or -1 when the text names
// none (it is then read as an object reference to a live cursor).
std::int32_t FindCursorShape(const char* text);
std::int32_t FindAnchorShape(const char* text);
const char* GetCursorShapeName(CursorShape shape);
const char* GetAnchorShapeName(AnchorShape shape);

// "KeyboardNavigation.DirectionalNavigation": "Cycle" 1, else "Continue" 0.
extern const EnumText kKeyboardNavigationModeText;

}  // namespace Tovi::Input
