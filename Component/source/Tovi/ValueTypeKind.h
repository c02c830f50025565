#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace Tovi {

// The value types the property system compares by code (triggers compare two
// values only when their codes match). The code is looked up by this kind,
// not by run-time type information.
enum class ValueType : std::uint8_t {
  kInt,
  kFloat,
  kDouble,
  kBool,
  kColor,
  kRectF,
  kThickness,
  kVector,
  kSize,
  kInputElementPointer,
  kFrameworkElementPointer,
  kPanelPointer,
  kWindowPointer,
  kItemContainerGeneratorPointer,
  kCursorPointer,
  kAnchorPointer,
  kVisibility,
  kFontStretch,
  kFontStyle,
  kFontWeight,
  kOrientation,
  kScrollBarVisibility,
  kRoutedCommandPointer,
  kHorizontalAlignment,
  kVerticalAlignment,
  kContentObject,
  kDragMode,
  kResizeMode,
  kFontColorBrush,
  kGridLength,
  kDock,
  kPlacementMode,
  kUtf8String,
};

struct ValueTypeCode {
  ValueType type;
  std::int32_t code;
};

// Any type the table does not list.
inline constexpr std::int32_t kUnknownValueTypeKind = 1;
// Asked by property name: the object has no such property.
inline constexpr std::int32_t kMissingPropertyKind = 255;

// The table, in the order it is searched (33 pairs).
std::span<const ValueTypeCode> GetValueTypeCodes();
std::int32_t GetValueTypeKind(ValueType type);
// By the type name a value slot records (its traits' kTypeName: "int",
// "Rect", "Content" ...); kUnknownValueTypeKind for a name the table does
// not list (the general "Enum", "TimeSpan", "Pointer" ...).
std::int32_t GetValueTypeKind(std::string_view typeName);

}  // namespace Tovi
