#pragma once

#include "Component/source/Tovi/Controls/ButtonBase.h"

namespace Tovi::Controls {

// A button that clicks again for every mouse repeat of the left button
// while it is held over it, and for every "ApplicationCommands.OperateRepeat"
// it receives. It keeps no delay or interval: the host's mouse decides when
// a held button repeats, and the desktop raises "MouseRepeat" for each.
// A repeat's click goes to the button alone (its `OnClick`, its command and
// its handlers), not up to its ancestors.
class RepeatButton : public ButtonBase {
 public:
  RepeatButton();
  ~RepeatButton() override;

  void OnMouseRepeat(RoutedEventArgs& args) override;
  void OnExecuted(RoutedEventArgs& args) override;
};

}  // namespace Tovi::Controls
