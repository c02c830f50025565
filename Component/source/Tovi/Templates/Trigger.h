#pragma once

#include <cstdint>

#include "Component/source/Tovi/DependencyProperty.h"
#include "Component/source/Tovi/Enumerations.h"
#include "Component/source/Tovi/PropertyKinds.h"
#include "Component/source/Tovi/Templates/EventTrigger.h"
#include "Component/source/Tovi/ValueTexts.h"

namespace Tovi::Templates {

// The trigger of a change of one property of the element: its routed event
// is DependencyPropertyChanged. "Property" is resolved by name against the
// owner element when it is written (a name the owner lacks, or no owner,
// keeps the property held before); "Value", when not empty, is compared
// with the new value under "ToviOperator" by the property's value kind
// (CompareByValueKind); an empty Value fires on every change.
class Trigger final : public EventTrigger {
 public:
  enum PropertyId : std::int32_t { kPropertyId = 0, kValueId = 1, kToviOperatorId = 2 };

  Trigger() : Trigger(nullptr, nullptr) {}
  Trigger(FrameworkTemplate* templ, FrameworkElement* owner);
  ~Trigger() override;

  bool Evaluate(DependencyObject& element, RoutedEventArgs& args, TriggerCollection& triggers) override;

  // The resolved property's record; null until a name was resolved.
  const DependencyProperty* GetProperty() const { return property_; }
  const Yorb::Misc::Utf8String& GetValue() const { return value_.Get(); }
  ToviOperator GetOperator() const { return static_cast<ToviOperator>(operator_.Get()); }

 private:
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);
  bool ResolveProperty(const Yorb::Misc::Utf8String& name);

  const DependencyProperty* property_ = nullptr;
  // The name the property was resolved under (read back, and the name its
  // value kind is asked by).
  Yorb::Misc::Utf8String propertyName_;
  PropertyString value_;
  PropertyEnum<kToviOperatorText> operator_;
};

}  // namespace Tovi::Templates
