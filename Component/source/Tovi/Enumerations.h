#pragma once

#include <cstdint>

#include "Component/source/Tovi/ValueTexts.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi {

// The toolkit's enumerations, stored in one byte, each read and written
// through its text table (ParseEnumValue, FormatEnumValue).

enum class TextWrapping : std::uint8_t { NoWrap = 0, Wrap = 1, WrapWithOverflow = 2 };
enum class Orientation : std::uint8_t { Horizontal = 0, Vertical = 1 };
enum class ScrollBarVisibility : std::uint8_t {
  Auto = 0,
  Disabled = 1,
  Hidden = 2,
  Visible = 3,
  AutoHidden = 4
};
enum class Visibility : std::uint8_t { Collapsed = 0, Hidden = 1, Visible = 2 };
enum class HorizontalAlignment : std::uint8_t { Left = 0, Center = 1, Right = 2, Stretch = 3 };
enum class VerticalAlignment : std::uint8_t { Top = 0, Center = 1, Bottom = 2, Stretch = 3 };
enum class ResizeMode : std::uint8_t { CanResize = 0, NoResize = 1 };
enum class DragMode : std::uint8_t { CanDrag = 0, NoDrag = 1 };
enum class Dock : std::uint8_t { Left = 0, Top = 1, Right = 2, Bottom = 3 };
enum class PlacementMode : std::uint8_t { Bottom = 0, Top = 1 };
// The attached "KeyboardNavigation.DirectionalNavigation".
enum class KeyboardNavigationMode : std::uint8_t { Continue = 0, Cycle = 1 };
enum class TextAlignment : std::uint8_t { Left = 0, Right = 1, Center = 2, Justify = 3 };
// The easing of key frames ("Liner" is the toolkit's own spelling).
enum class AccelType : std::uint8_t { Liner = 0, SpeedUp = 1, SlowDown = 2 };
// When a button's mouse input raises its click: Press on the press, Release
// on the release that follows a press on it; Hover raises none from the mouse.
enum class ClickMode : std::uint8_t { Hover = 0, Press = 1, Release = 2 };
// The comparison of a trigger condition: "==", "!=", ">", ">=", "<", "<=".
enum class ToviOperator : std::uint8_t {
  Equal = 0,
  NotEqual = 1,
  Greater = 2,
  GreaterOrEqual = 3,
  Less = 4,
  LessOrEqual = 5
};

// The text table of each enumeration.
template <class E>
struct EnumTable;

#define TOVI_ENUM_TABLE(Type)                              \
  template <>                                              \
  struct EnumTable<Type> {                                 \
    static const EnumText& Get() { return k##Type##Text; } \
  }
TOVI_ENUM_TABLE(TextWrapping);
TOVI_ENUM_TABLE(Orientation);
TOVI_ENUM_TABLE(ScrollBarVisibility);
TOVI_ENUM_TABLE(Visibility);
TOVI_ENUM_TABLE(HorizontalAlignment);
TOVI_ENUM_TABLE(VerticalAlignment);
TOVI_ENUM_TABLE(ResizeMode);
TOVI_ENUM_TABLE(DragMode);
TOVI_ENUM_TABLE(Dock);
TOVI_ENUM_TABLE(PlacementMode);
TOVI_ENUM_TABLE(KeyboardNavigationMode);
TOVI_ENUM_TABLE(TextAlignment);
TOVI_ENUM_TABLE(AccelType);
TOVI_ENUM_TABLE(ClickMode);
TOVI_ENUM_TABLE(ToviOperator);
#undef TOVI_ENUM_TABLE

// Every text gives a value (the table's default for an unknown word).
template <class E>
E ParseEnumValue(const char* text) {
  return static_cast<E>(ParseEnum(EnumTable<E>::Get(), text));
}
template <class E>
void FormatEnumValue(E value, Yorb::Misc::Utf8String& out) {
  FormatEnum(EnumTable<E>::Get(), static_cast<std::int32_t>(value), out);
}

}  // namespace Tovi
