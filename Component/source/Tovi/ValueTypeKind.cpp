#include "Component/source/Tovi/ValueTypeKind.h"

#include <array>

namespace Tovi {

namespace {

struct KindRow {
  std::string_view name;
  std::int32_t kind;
};

// The value types of the property tables. Codes start at 2; 1 is any other
// type, 255 (asked by name) a property the object lacks.
constexpr std::array kKinds = {
    KindRow{"bool", 2},
    KindRow{"int", 3},
    KindRow{"float", 4},
    KindRow{"Utf8String", 5},
    KindRow{"Enum", 6},
    KindRow{"Pointer", 7},
    KindRow{"Thickness", 8},
    KindRow{"Rect", 9},
    KindRow{"Size", 10},
    KindRow{"Point", 11},
    KindRow{"Vector", 12},
    KindRow{"Color", 13},
    KindRow{"GridLength", 14},
    KindRow{"TimeSpan", 15},
    KindRow{"RepeatBehavior", 16},
    KindRow{"HorizontalAlignment", 17},
    KindRow{"VerticalAlignment", 18},
    KindRow{"Visibility", 19},
    KindRow{"Orientation", 20},
    KindRow{"TextWrapping", 21},
    KindRow{"TextAlignment", 22},
    KindRow{"ScrollBarVisibility", 23},
    KindRow{"Dock", 24},
    KindRow{"FontWeight", 25},
    KindRow{"FontStyle", 26},
    KindRow{"FontStretch", 27},
    KindRow{"Content", 28},
    KindRow{"CommandParameter", 29},
    KindRow{"Cursor", 30},
    KindRow{"Anchor", 31},
    KindRow{"Transform", 32},
    KindRow{"ElementList", 33},
    KindRow{"int64", 34},
};
static_assert(kKinds.size() == 33);

}  // namespace

std::int32_t GetValueTypeKind(std::string_view typeName) {
  for (const KindRow& row : kKinds) {
    if (row.name == typeName) {
      return row.kind;
    }
  }
  return kUnknownValueTypeKind;
}

}  // namespace Tovi
