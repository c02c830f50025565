#include "Component/source/Tovi/Templates/Setter.h"

#include <string_view>

namespace Tovi::Templates {

namespace {

const DependencyProperty kSetterProperty{"Property", Setter::kPropertyId, 0};
const DependencyProperty kSetterValue{"Value", Setter::kValueId, 0};
const DependencyProperty kSetterTargetName{"TargetName", Setter::kTargetNameId, 0};
const DependencyProperty* const kSetterRecords[] = {&kSetterProperty, &kSetterValue, &kSetterTargetName};

const DependencyPropertyInfo<Setter>& SetterTable(DependencyPropertyInfo<Setter>::Getter getter,
                                                  DependencyPropertyInfo<Setter>::Setter setter) {
  static const DependencyPropertyInfo<Setter> table(kSetterRecords, getter, setter);
  return table;
}

std::string_view SetterView(const Yorb::Misc::Utf8String& text) {
  return {text.GetBuffer(), text.GetByteLength()};
}

}  // namespace

Setter::Setter()
    : property_(*this, kSetterProperty), value_(*this, kSetterValue), targetName_(*this, kSetterTargetName) {
  BuildTypePath<Setter>("Setter");
  AddPropertyData(this, SetterTable(&Setter::GetOwnValue, &Setter::SetOwnValue));
}

Setter::~Setter() = default;

void Setter::Apply(RoutedEventArgs& args, TriggerCollection& /*triggers*/) {
  auto* target = dynamic_cast<DependencyObject*>(args.source);
  if (target == nullptr) {
    return;
  }
  const std::string_view targetName = SetterView(targetName_.Get());
  if (!targetName.empty()) {
    target = target->FindNameByPath(targetName, true, nullptr);
    if (target == nullptr) {
      return;
    }
  }
  // Whatever the write answers (no such property, a refused or unreadable
  // text) leaves the target as it is and the setter silent.
  static_cast<void>(target->SetValueFromString(SetterView(property_.Get()), value_.Get(), Local));
}

bool Setter::GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const {
  switch (id) {
    case kPropertyId:
      property_.GetText(out);
      return true;
    case kValueId:
      value_.GetText(out);
      return true;
    case kTargetNameId:
      targetName_.GetText(out);
      return true;
    default:
      return false;
  }
}

bool Setter::SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source) {
  switch (id) {
    case kPropertyId:
      return property_.SetFromText(text, source);
    case kValueId:
      return value_.SetFromText(text, source);
    case kTargetNameId:
      return targetName_.SetFromText(text, source);
    default:
      return false;
  }
}

}  // namespace Tovi::Templates
