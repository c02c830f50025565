#include "Component/source/Tovi/ValueTypeKind.h"

#include <array>

namespace Tovi {

namespace {

// Most kinds share the general code 18 and compare as text; the numbers and
// the small geometry types have codes of their own. A font stretch carries a
// float scale and so has the float code.
constexpr std::array kCodes = {
    ValueTypeCode{ValueType::kInt, 2},
    ValueTypeCode{ValueType::kFloat, 3},
    ValueTypeCode{ValueType::kDouble, 4},
    ValueTypeCode{ValueType::kBool, 5},
    ValueTypeCode{ValueType::kColor, 6},
    ValueTypeCode{ValueType::kRectF, 7},
    ValueTypeCode{ValueType::kThickness, 8},
    ValueTypeCode{ValueType::kVector, 9},
    ValueTypeCode{ValueType::kSize, 10},
    ValueTypeCode{ValueType::kInputElementPointer, 11},
    ValueTypeCode{ValueType::kFrameworkElementPointer, 12},
    ValueTypeCode{ValueType::kPanelPointer, 13},
    ValueTypeCode{ValueType::kWindowPointer, 14},
    ValueTypeCode{ValueType::kItemContainerGeneratorPointer, 15},
    ValueTypeCode{ValueType::kCursorPointer, 16},
    ValueTypeCode{ValueType::kAnchorPointer, 17},
    ValueTypeCode{ValueType::kVisibility, 18},
    ValueTypeCode{ValueType::kFontStretch, 3},
    ValueTypeCode{ValueType::kFontStyle, 18},
    ValueTypeCode{ValueType::kFontWeight, 18},
    ValueTypeCode{ValueType::kOrientation, 18},
    ValueTypeCode{ValueType::kScrollBarVisibility, 18},
    ValueTypeCode{ValueType::kRoutedCommandPointer, 18},
    ValueTypeCode{ValueType::kHorizontalAlignment, 18},
    ValueTypeCode{ValueType::kVerticalAlignment, 18},
    ValueTypeCode{ValueType::kContentObject, 18},
    ValueTypeCode{ValueType::kDragMode, 18},
    ValueTypeCode{ValueType::kResizeMode, 18},
    ValueTypeCode{ValueType::kFontColorBrush, 18},
    ValueTypeCode{ValueType::kGridLength, 18},
    ValueTypeCode{ValueType::kDock, 18},
    ValueTypeCode{ValueType::kPlacementMode, 18},
    ValueTypeCode{ValueType::kUtf8String, 18},
};
static_assert(kCodes.size() == 33);

struct NamedType {
  std::string_view name;
  ValueType type;
};

// The type names the value slots record.
constexpr std::array kNames = {
    NamedType{"int", ValueType::kInt},
    NamedType{"float", ValueType::kFloat},
    NamedType{"double", ValueType::kDouble},
    NamedType{"bool", ValueType::kBool},
    NamedType{"Color", ValueType::kColor},
    NamedType{"Rect", ValueType::kRectF},
    NamedType{"Thickness", ValueType::kThickness},
    NamedType{"Vector", ValueType::kVector},
    NamedType{"Size", ValueType::kSize},
    NamedType{"Visibility", ValueType::kVisibility},
    NamedType{"FontStretch", ValueType::kFontStretch},
    NamedType{"FontStyle", ValueType::kFontStyle},
    NamedType{"FontWeight", ValueType::kFontWeight},
    NamedType{"Orientation", ValueType::kOrientation},
    NamedType{"ScrollBarVisibility", ValueType::kScrollBarVisibility},
    NamedType{"HorizontalAlignment", ValueType::kHorizontalAlignment},
    NamedType{"VerticalAlignment", ValueType::kVerticalAlignment},
    NamedType{"Content", ValueType::kContentObject},
    NamedType{"DragMode", ValueType::kDragMode},
    NamedType{"ResizeMode", ValueType::kResizeMode},
    NamedType{"FontColorBrush", ValueType::kFontColorBrush},
    NamedType{"GridLength", ValueType::kGridLength},
    NamedType{"Dock", ValueType::kDock},
    NamedType{"PlacementMode", ValueType::kPlacementMode},
    NamedType{"Utf8String", ValueType::kUtf8String},
};

}  // namespace

std::span<const ValueTypeCode> GetValueTypeCodes() {
  return kCodes;
}

std::int32_t GetValueTypeKind(ValueType type) {
  for (const ValueTypeCode& row : kCodes) {
    if (row.type == type) {
      return row.code;
    }
  }
  return kUnknownValueTypeKind;
}

std::int32_t GetValueTypeKind(std::string_view typeName) {
  for (const NamedType& row : kNames) {
    if (row.name == typeName) {
      return GetValueTypeKind(row.type);
    }
  }
  return kUnknownValueTypeKind;
}

}  // namespace Tovi
