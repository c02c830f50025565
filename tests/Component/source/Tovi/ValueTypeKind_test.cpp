// The value-type codes: the 33 pairs in their search order, the names the
// value slots record, and the answers for unlisted types and properties.

#include "Component/source/Tovi/ValueTypeKind.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string_view>

#include "Component/source/Tovi/FrameworkElement.h"

namespace {

using Tovi::ValueType;

// An element that lists a property but keeps its value outside the value
// slots, so no slot ever records the property's type.
class UnslottedElement final : public Tovi::FrameworkElement {
 public:
  static inline const Tovi::DependencyProperty kCountProperty{"UnslottedCount", 0, 0};
  static inline const Tovi::DependencyProperty* const kRecords[] = {&kCountProperty};

  UnslottedElement() { AddPropertyData(this, GetTable()); }

  static const Tovi::DependencyPropertyInfo<UnslottedElement>& GetTable() {
    static const Tovi::DependencyPropertyInfo<UnslottedElement> table(kRecords, &UnslottedElement::GetById,
                                                                      &UnslottedElement::SetById);
    return table;
  }
  bool GetById(std::int32_t, Yorb::Misc::Utf8String& out) const {
    out = Yorb::Misc::Utf8String("0");
    return true;
  }
  bool SetById(std::int32_t, const Yorb::Misc::Utf8String&, Tovi::ValueSource) { return false; }
};

TEST(ValueTypeKindTest, TheTableHoldsTheCodesInSearchOrder) {
  const Tovi::ValueTypeCode expected[] = {
      {ValueType::kInt, 2},
      {ValueType::kFloat, 3},
      {ValueType::kDouble, 4},
      {ValueType::kBool, 5},
      {ValueType::kColor, 6},
      {ValueType::kRectF, 7},
      {ValueType::kThickness, 8},
      {ValueType::kVector, 9},
      {ValueType::kSize, 10},
      {ValueType::kInputElementPointer, 11},
      {ValueType::kFrameworkElementPointer, 12},
      {ValueType::kPanelPointer, 13},
      {ValueType::kWindowPointer, 14},
      {ValueType::kItemContainerGeneratorPointer, 15},
      {ValueType::kCursorPointer, 16},
      {ValueType::kAnchorPointer, 17},
      {ValueType::kVisibility, 18},
      {ValueType::kFontStretch, 3},
      {ValueType::kFontStyle, 18},
      {ValueType::kFontWeight, 18},
      {ValueType::kOrientation, 18},
      {ValueType::kScrollBarVisibility, 18},
      {ValueType::kRoutedCommandPointer, 18},
      {ValueType::kHorizontalAlignment, 18},
      {ValueType::kVerticalAlignment, 18},
      {ValueType::kContentObject, 18},
      {ValueType::kDragMode, 18},
      {ValueType::kResizeMode, 18},
      {ValueType::kFontColorBrush, 18},
      {ValueType::kGridLength, 18},
      {ValueType::kDock, 18},
      {ValueType::kPlacementMode, 18},
      {ValueType::kUtf8String, 18},
  };
  const std::span<const Tovi::ValueTypeCode> table = Tovi::GetValueTypeCodes();
  ASSERT_EQ(table.size(), std::size(expected));
  for (std::size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(table[i].type, expected[i].type);
    EXPECT_EQ(table[i].code, expected[i].code);
    EXPECT_EQ(Tovi::GetValueTypeKind(expected[i].type), expected[i].code);
  }
}

TEST(ValueTypeKindTest, SlotTypeNamesMapToTheirCodes) {
  struct NameCase {
    std::string_view name;
    std::int32_t code;
  };
  const NameCase cases[] = {
      {"int", 2},
      {"float", 3},
      {"bool", 5},
      {"Rect", 7},
      {"Thickness", 8},
      {"Size", 10},
      {"FontStretch", 3},  // a float scale, not the general code
      {"HorizontalAlignment", 18},
      {"VerticalAlignment", 18},
      {"Content", 18},
      {"Utf8String", 18},
      {"GridLength", 18},
      {"Enum", Tovi::kUnknownValueTypeKind},
      {"RepeatBehavior", Tovi::kUnknownValueTypeKind},
      {"Pointer", Tovi::kUnknownValueTypeKind},
      {"NoSuchType", Tovi::kUnknownValueTypeKind},
      {"", Tovi::kUnknownValueTypeKind},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(Tovi::GetValueTypeKind(c.name), c.code) << c.name;
  }
}

TEST(ValueTypeKindTest, AnObjectAnswersByPropertyName) {
  Tovi::FrameworkElement element;
  EXPECT_EQ(element.GetPropertyTypeKind("Name"), 18) << "a text";
  EXPECT_EQ(element.GetPropertyTypeKind("NoSuchProperty"), Tovi::kMissingPropertyKind);
  EXPECT_EQ(element.GetPropertyTypeKind("Canvas.Left"), 3) << "a float, through its attached register";
  EXPECT_EQ(element.GetPropertyTypeKind("Grid.Row"), Tovi::kMissingPropertyKind) << "no register carries it";
  EXPECT_EQ(element.GetPropertyTypeKind("ToviStyle"), 18) << "a pooled text";
  EXPECT_EQ(element.GetPropertyTypeKind("IsAnchorWithin"), 5) << "a bool, through the element layer's slot";
  const UnslottedElement unslotted;
  EXPECT_EQ(unslotted.GetPropertyTypeKind("UnslottedCount"), Tovi::kUnknownValueTypeKind)
      << "listed, but no value slot of it was built";
}

}  // namespace
