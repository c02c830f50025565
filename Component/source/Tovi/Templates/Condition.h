#pragma once

#include <cstdint>

#include "Component/source/Tovi/DependencyObject.h"
#include "Component/source/Tovi/Enumerations.h"
#include "Component/source/Tovi/PropertyKinds.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ValueTexts.h"

namespace Tovi::Templates {

// One condition of a trigger: the watched property's name, the value text
// it is compared with and the comparison operator.
class Condition : public DependencyObject {
 public:
  enum PropertyId : std::int32_t { kPropertyId = 0, kValueId = 1, kToviOperatorId = 2 };
  // Value kinds of the watched property's type that change the comparison.
  static constexpr std::int32_t kKindInteger = 2;
  static constexpr std::int32_t kKindFloat = 3;
  static constexpr std::int32_t kKindNeverEqual = 18;

  Condition();
  ~Condition() override;

  DependencyObject* GetParent() const override { return nullptr; }
  DependencyObject* GetChild(int /*index*/) const override { return nullptr; }
  int GetChildrenCount() const override { return 0; }

  // The class's table, built by the toolkit's registration.
  static const DependencyPropertyInfoBase& BuildTable(StartupList& list, PropertyRegistry& registry);

  const Yorb::Misc::Utf8String& GetProperty() const { return property_.Get(); }
  const Yorb::Misc::Utf8String& GetValue() const { return value_.Get(); }
  ToviOperator GetOperator() const { return static_cast<ToviOperator>(operator_.Get()); }
  bool SetProperty(const Yorb::Misc::Utf8String& name) { return property_.Set(name, Local); }
  bool SetValue(const Yorb::Misc::Utf8String& text) { return value_.Set(text, Local); }
  bool SetOperator(ToviOperator op) { return operator_.Set(static_cast<std::uint8_t>(op), Local); }

  // Compares a watched value text with the condition's value by the value
  // kind of the watched property's type: integers and floats as numbers
  // through the operator, kind 18 never holds, any other kind compares the
  // texts' bytes for equality.
  bool Compare(std::int32_t valueKind, const Yorb::Misc::Utf8String& watched) const;
  // The same for the element's current value of the watched property.
  bool Holds(const DependencyObject& element) const;

 private:
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);

  PropertyString property_;
  PropertyString value_;
  PropertyEnum<kToviOperatorText> operator_;
};

}  // namespace Tovi::Templates
