#pragma once

#include <cstdint>

#include "Component/source/Tovi/Controls/ButtonBase.h"
#include "Component/source/Tovi/PropertyKinds.h"

namespace Tovi::Controls {

// A button that flips "IsChecked" on each click. A change of "IsChecked"
// (by a click, code or markup) raises "Checked" or "Unchecked" from the
// button and selects image part 1 (checked) or 0 (unchecked) of its skin;
// writing the value it already has changes and raises nothing.
class ToggleButton : public ButtonBase {
 public:
  static constexpr std::int32_t kIsCheckedId = 0;
  // The image parts of the two looks.
  static constexpr std::int32_t kUncheckedImagePart = 0;
  static constexpr std::int32_t kCheckedImagePart = 1;

  ToggleButton();
  ~ToggleButton() override;

  bool GetIsChecked() const { return isChecked_.Get(); }
  bool SetIsChecked(bool checked, ValueSource source = Local, bool notify = true) {
    return isChecked_.Set(checked, source, notify);
  }

  void OnClick() override;
  // Select the image part and raise `args` from the button.
  virtual void OnChecked(RoutedEventArgs& args);
  virtual void OnUnchecked(RoutedEventArgs& args);
  // The click's change: "IsChecked" becomes its opposite.
  virtual void OnToggle();

  void OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) override;

 private:
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);

  PropertyBool isChecked_;
};

}  // namespace Tovi::Controls
