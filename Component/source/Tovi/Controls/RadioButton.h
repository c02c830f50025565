#pragma once

#include "Component/source/Tovi/Controls/BulletDecorator.h"
#include "Component/source/Tovi/Controls/ToggleButton.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi::Controls {

// A toggle button that a click only ever checks: clicking it first unchecks
// the first checked radio button of its group among its visual siblings
// (itself included, so a checked one clicked again raises "Unchecked" and
// then "Checked"), then checks itself. A group is the radio buttons of one
// visual parent with equal group names (byte for byte); the name starts
// empty. Writing "IsChecked" from code or markup touches no other button.
// Its own tree is a bullet decorator, as the check box's.
class RadioButton : public ToggleButton {
 public:
  RadioButton();
  ~RadioButton() override;

  const Yorb::Misc::Utf8String& GetGroupName() const { return groupName_; }
  void SetGroupName(const Yorb::Misc::Utf8String& name) { groupName_ = name; }

  void OnChecked(RoutedEventArgs& args) override;
  void OnUnchecked(RoutedEventArgs& args) override;
  void OnToggle() override;

  BulletDecorator& GetBulletDecorator() { return bulletDecorator_; }

 private:
  Yorb::Misc::Utf8String groupName_;
  BulletDecorator bulletDecorator_;
};

}  // namespace Tovi::Controls
