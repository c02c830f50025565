#include "Component/source/Tovi/Controls/RadioButton.h"

#include <cstring>
#include <memory>

#include "Component/source/Tovi/Controls/ControlTemplates.h"

namespace Tovi::Controls {

namespace {

bool SameGroup(const Yorb::Misc::Utf8String& a, const Yorb::Misc::Utf8String& b) {
  return a.GetByteLength() == b.GetByteLength() &&
         std::memcmp(a.GetBuffer(), b.GetBuffer(), static_cast<std::size_t>(a.GetByteLength())) == 0;
}

}  // namespace

RadioButton::RadioButton() {
  BuildTypePath<RadioButton>("RadioButton");
  SetStyleControlName(bulletDecorator_.GetBullet(),
                      Yorb::Misc::Utf8String("RadioButton:UncheckedButton:Frame,CheckedButton:Frame"));
  SetStyleControlName(
      *this, Yorb::Misc::Utf8String("RadioButton:UncheckedBackground:Frame,CheckedBackground:Frame"));
  SetTemplate(std::make_unique<ControlTemplate>(this, bulletDecorator_), Local, true);
}

RadioButton::~RadioButton() {
  // The decorator is a member: it leaves the control's tree while it lives.
  SetTemplate(nullptr);
}

void RadioButton::OnChecked(RoutedEventArgs& args) {
  ToggleButton::OnChecked(args);
}

void RadioButton::OnUnchecked(RoutedEventArgs& args) {
  ToggleButton::OnUnchecked(args);
}

void RadioButton::OnToggle() {
  if (const Media::Visual* parent = GetVisualParent()) {
    for (int i = 0; i < parent->GetVisualChildrenCount(); ++i) {
      auto* sibling = dynamic_cast<RadioButton*>(parent->GetVisualChild(i));
      if (sibling != nullptr && sibling->GetIsChecked() && SameGroup(sibling->groupName_, groupName_)) {
        // A read-only value refuses the write; only one member is unchecked.
        sibling->SetIsChecked(false, Local);
        break;
      }
    }
  }
  SetIsChecked(true, Local);
}

}  // namespace Tovi::Controls
