#include "Component/source/Tovi/Controls/ToggleButton.h"

#include "Component/source/Tovi/RoutedEvents.h"

namespace Tovi::Controls {

namespace {

const DependencyProperty kIsChecked{"ToggleButton.IsChecked", ToggleButton::kIsCheckedId, 0};
const DependencyProperty* const kToggleButtonRecords[] = {&kIsChecked};

const DependencyPropertyInfo<ToggleButton>& ToggleButtonTable(
    DependencyPropertyInfo<ToggleButton>::Getter getter,
    DependencyPropertyInfo<ToggleButton>::Setter setter) {
  static const DependencyPropertyInfo<ToggleButton> table(kToggleButtonRecords, getter, setter);
  return table;
}

}  // namespace

ToggleButton::ToggleButton() : isChecked_(*this, kIsChecked, false) {
  BuildTypePath<ToggleButton>("ToggleButton");
  SetStyleControlName(*this,
                      Yorb::Misc::Utf8String("ToggleButton:UncheckedButton:Frame,CheckedButton:Frame"));
  AddPropertyData(this, ToggleButtonTable(&ToggleButton::GetOwnValue, &ToggleButton::SetOwnValue));
}

ToggleButton::~ToggleButton() = default;

void ToggleButton::OnClick() {
  OnToggle();
}

void ToggleButton::OnToggle() {
  // A read-only value refuses the write; an equal one is not told.
  isChecked_.Set(!GetIsChecked(), Local);
}

void ToggleButton::OnChecked(RoutedEventArgs& args) {
  SetToviImagePartsIndex(kCheckedImagePart, Local, true);
  InputElement::RaiseEvent(args, this);
}

void ToggleButton::OnUnchecked(RoutedEventArgs& args) {
  SetToviImagePartsIndex(kUncheckedImagePart, Local, true);
  InputElement::RaiseEvent(args, this);
}

void ToggleButton::OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) {
  ButtonBase::OnPropertyChanged(args);
  if (args.property != &kIsChecked) {
    return;
  }
  // Queued for drawing before the event: a handler of it may destroy the
  // button, after which nothing of it is touched here.
  InvalidateVisual();
  const bool checked = GetIsChecked();
  RoutedEventArgs event(RoutedEvents::Get(checked ? RoutedEventId::Checked : RoutedEventId::Unchecked));
  event.source = static_cast<Object*>(this);
  event.originalSource = static_cast<Object*>(this);
  if (checked) {
    OnChecked(event);
  } else {
    OnUnchecked(event);
  }
}

bool ToggleButton::GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const {
  if (id != kIsCheckedId) {
    return false;
  }
  isChecked_.GetText(out);
  return true;
}

bool ToggleButton::SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source) {
  if (id != kIsCheckedId) {
    return false;
  }
  return isChecked_.SetFromText(text, source);
}

}  // namespace Tovi::Controls
