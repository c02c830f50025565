#pragma once

#include "Component/source/Tovi/Controls/BulletDecorator.h"
#include "Component/source/Tovi/Controls/ToggleButton.h"

namespace Tovi::Controls {

// A toggle button whose own tree is a bullet decorator: the bullet beside
// the content, with no template in the markup. The check box keeps the
// decorator; its template only shows it.
class CheckBox : public ToggleButton {
 public:
  CheckBox();
  ~CheckBox() override;

  void OnChecked(RoutedEventArgs& args) override;
  void OnUnchecked(RoutedEventArgs& args) override;

  BulletDecorator& GetBulletDecorator() { return bulletDecorator_; }

 private:
  BulletDecorator bulletDecorator_;
};

}  // namespace Tovi::Controls
