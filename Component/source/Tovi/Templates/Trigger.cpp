#include "Component/source/Tovi/Templates/Trigger.h"

#include <string_view>

#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/Templates/Condition.h"
#include "Component/source/Tovi/UIElementEventArgs.h"

namespace Tovi::Templates {

namespace {

const DependencyProperty kTriggerProperty{"Property", Trigger::kPropertyId, 0};
const DependencyProperty kTriggerValue{"Value", Trigger::kValueId, 0};
const DependencyProperty kTriggerOperator{"ToviOperator", Trigger::kToviOperatorId, 0};
const DependencyProperty* const kTriggerRecords[] = {&kTriggerProperty, &kTriggerValue, &kTriggerOperator};

const DependencyPropertyInfo<Trigger>& TriggerTable(DependencyPropertyInfo<Trigger>::Getter getter,
                                                    DependencyPropertyInfo<Trigger>::Setter setter) {
  static const DependencyPropertyInfo<Trigger> table(kTriggerRecords, getter, setter);
  return table;
}

std::string_view TriggerView(const Yorb::Misc::Utf8String& text) {
  return {text.GetBuffer(), text.GetByteLength()};
}

}  // namespace

Trigger::Trigger(FrameworkTemplate* templ, FrameworkElement* owner)
    : EventTrigger(templ, owner), value_(*this, kTriggerValue), operator_(*this, kTriggerOperator, 0) {
  BuildTypePath<Trigger>("Trigger");
  AddPropertyData(this, TriggerTable(&Trigger::GetOwnValue, &Trigger::SetOwnValue));
  SetRoutedEvent(RoutedEvents::Get(RoutedEventId::DependencyPropertyChanged));
}

Trigger::~Trigger() = default;

bool Trigger::Evaluate(DependencyObject& element, RoutedEventArgs& args, TriggerCollection& triggers) {
  if (args.routedEvent == nullptr ||
      args.routedEvent->GetId() != static_cast<std::uint8_t>(RoutedEventId::DependencyPropertyChanged)) {
    return false;
  }
  const auto* change = dynamic_cast<const DependencyPropertyChangedRoutedEventArgs*>(&args);
  if (property_ == nullptr || change == nullptr || change->property != property_) {
    return false;
  }
  const std::string_view value = TriggerView(value_.Get());
  if (!value.empty()) {
    const std::int32_t kind = element.GetPropertyTypeKind(TriggerView(propertyName_));
    if (!CompareByValueKind(kind, GetOperator(), TriggerView(change->newValue), value)) {
      return false;
    }
  }
  return EventTrigger::Evaluate(element, args, triggers);
}

bool Trigger::ResolveProperty(const Yorb::Misc::Utf8String& name) {
  FrameworkElement* owner = GetOwner();
  if (owner == nullptr) {
    return false;
  }
  const DependencyProperty* record = nullptr;
  if (owner->FindProperty(TriggerView(name), record) == nullptr || record == nullptr) {
    return false;
  }
  property_ = record;
  propertyName_ = name;
  return true;
}

bool Trigger::GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const {
  switch (id) {
    case kPropertyId:
      out = propertyName_;
      return true;
    case kValueId:
      value_.GetText(out);
      return true;
    case kToviOperatorId:
      operator_.GetText(out);
      return true;
    default:
      return false;
  }
}

bool Trigger::SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source) {
  switch (id) {
    case kPropertyId:
      return ResolveProperty(text);
    case kValueId:
      return value_.SetFromText(text, source);
    case kToviOperatorId:
      return operator_.SetFromText(text, source);
    default:
      return false;
  }
}

}  // namespace Tovi::Templates
