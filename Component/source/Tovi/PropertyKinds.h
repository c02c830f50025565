#pragma once

#include <cstdint>

#include "Component/source/Tovi/PropertyPointer.h"
#include "Component/source/Tovi/PropertyValue.h"
#include "Component/source/Tovi/ValueTexts.h"

namespace Tovi {

// A value that refuses local writes from its construction on (the toolkit
// updates it at the inherited level).
template <class T, class Traits = ValueTraits<T>>
class PropertyValueReadOnly final : public PropertyValue<T, Traits> {
 public:
  PropertyValueReadOnly(DependencyObject& owner, const DependencyProperty& property, T initial = T{})
      : PropertyValue<T, Traits>(owner, property, std::move(initial), true) {}
};

// The alignments carry their own type names, so the type-kind codes tell
// them apart from other enumerations.
struct HorizontalAlignmentTraits : EnumTraits<kHorizontalAlignmentText> {
  static constexpr const char* kTypeName = "HorizontalAlignment";
};
struct VerticalAlignmentTraits : EnumTraits<kVerticalAlignmentText> {
  static constexpr const char* kTypeName = "VerticalAlignment";
};

// The value kinds by the names the control classes use.
using PropertyBool = PropertyValue<bool>;
using PropertyBoolReadOnly = PropertyValueReadOnly<bool>;
using PropertyInt = PropertyValue<std::int32_t>;
using PropertyIntReadOnly = PropertyValueReadOnly<std::int32_t>;
using PropertyFloat = PropertyValue<float>;
using PropertyFloatReadOnly = PropertyValueReadOnly<float>;
using PropertyString = PropertyValue<Yorb::Misc::Utf8String>;
template <const EnumText& Table>
using PropertyEnum = PropertyValue<std::uint8_t, EnumTraits<Table>>;
template <const EnumText& Table>
using PropertyEnumReadOnly = PropertyValueReadOnly<std::uint8_t, EnumTraits<Table>>;
using PropertyHorizontalAlignment = PropertyValue<std::uint8_t, HorizontalAlignmentTraits>;
using PropertyVerticalAlignment = PropertyValue<std::uint8_t, VerticalAlignmentTraits>;
using PropertyGridLength = PropertyValue<GridLength>;
using PropertyTimeSpan = PropertyValue<TimeSpan>;
using PropertyRepeatBehavior = PropertyValue<RepeatBehavior>;
// A float rectangle (0, 0, 0, 0 by default), equal when x, y, width and
// height are.
using PropertyRect = PropertyValue<RectTemplate<float>>;

}  // namespace Tovi
