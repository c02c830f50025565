#pragma once

#include "Component/source/Tovi/Controls/ContentControl.h"

namespace Tovi::Controls {

// The item container of a list box: a plain content control (the selection
// is the selector's) that brings itself into view when the keyboard focus
// enters it while the pad and keyboard anchor is shown.
class ListBoxItem : public ContentControl {
 public:
  ListBoxItem();
  ~ListBoxItem() override;

 protected:
  void OnIsKeyboardFocusWithinChanged(bool within) override;
};

// The item container of a combo box: a list box item with its own type
// name and the list box item's look.
class ComboBoxItem : public ListBoxItem {
 public:
  ComboBoxItem();
  ~ComboBoxItem() override;
};

}  // namespace Tovi::Controls
