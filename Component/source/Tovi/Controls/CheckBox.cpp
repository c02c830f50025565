#include "Component/source/Tovi/Controls/CheckBox.h"

#include <memory>

#include "Component/source/Tovi/Controls/ControlTemplates.h"

namespace Tovi::Controls {

CheckBox::CheckBox() {
  BuildTypePath<CheckBox>("CheckBox");
  SetStyleControlName(*this,
                      Yorb::Misc::Utf8String("CheckBox:UncheckedBackground:Frame,CheckedBackground:Frame"));
  SetStyleControlName(bulletDecorator_.GetBullet(),
                      Yorb::Misc::Utf8String("CheckBox:UncheckedButton:Frame,CheckedButton:Frame"));
  SetTemplate(std::make_unique<ControlTemplate>(this, bulletDecorator_), Local, true);
}

CheckBox::~CheckBox() {
  // The decorator is a member: it leaves the control's tree while it lives.
  SetTemplate(nullptr);
}

void CheckBox::OnChecked(RoutedEventArgs& args) {
  ToggleButton::OnChecked(args);
}

void CheckBox::OnUnchecked(RoutedEventArgs& args) {
  ToggleButton::OnUnchecked(args);
}

}  // namespace Tovi::Controls
