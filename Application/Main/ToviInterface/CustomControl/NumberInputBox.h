#pragma once

// The control for entering a non-negative integer: a slider over integers
// shown as a row of digit wheels. Each digit (`NumberLabel`) has a button
// above and below that adds or takes its place value; typing a digit opens
// a text box for direct entry. Leading zeros show blank until their digit
// is forced visible (by the value reaching it, a button press on it, or
// the anchor), and a forced digit stays visible until the digits are
// rebuilt (a change of Maximum).

#include <cstdint>
#include <memory>
#include <vector>

#include "Component/source/Tovi/Controls/Label.h"
#include "Component/source/Tovi/Controls/RepeatButton.h"
#include "Component/source/Tovi/Controls/Slider.h"
#include "Component/source/Tovi/Controls/TextBox.h"

namespace Application::Main::ToviInterface::CustomControl {

class NumberInputBox;

class NumberLabel : public Tovi::Controls::Label {
 public:
  NumberLabel(NumberInputBox& box, std::int32_t place);

  std::int32_t GetPlace() const { return place_; }
  bool IsForcedVisible() const { return forceVisible_; }
  // The text the digit shows: a digit, or " " for a blank leading zero.
  const Yorb::Misc::Utf8String& GetShown() const { return shown_; }
  void SetDigit(std::int32_t digit);
  void ForceVisible();
  // Both buttons visible on the current digit, hidden on the others.
  void UpdateButtons();
  void OnAnchor(bool got);
  // A button press selects the digit (forcing it) and steps the value.
  void PressUp();
  void PressDown();
  Tovi::Controls::RepeatButton& GetUpButton() { return up_; }
  Tovi::Controls::RepeatButton& GetDownButton() { return down_; }

 private:
  void ShowText(const char* text);

  NumberInputBox& box_;
  std::int32_t place_;
  bool forceVisible_ = false;
  Yorb::Misc::Utf8String shown_;
  Tovi::Controls::RepeatButton up_;
  Tovi::Controls::RepeatButton down_;
};

class NumberInputBox : public Tovi::Controls::SliderTemplate<std::int32_t> {
 public:
  static constexpr const char* kTypeName = "NumberInputBox";
  static constexpr const char* kAddStep = "Slider.AddCommandParameter";
  static constexpr const char* kMaximize = "Slider.MaximizeValue";
  // The toolkit registers the minimize command under its plain name.
  static constexpr const char* kMinimize = "Slider.MinimizeValue";
  static constexpr const char* kOperate = "ApplicationCommands.Operate";
  static constexpr const char* kMoveFocus = "ApplicationCommands.MoveFocus";
  // MoveFocus directions of the toolkit: up, left, down, right... and cancel.
  static constexpr std::int32_t kDirectionUp = 2;
  static constexpr std::int32_t kDirectionDown = 4;
  static constexpr std::int32_t kDirectionLeft = 1;
  static constexpr std::int32_t kDirectionRight = 3;
  static constexpr std::int32_t kDirectionCancel = 10;

  NumberInputBox();
  ~NumberInputBox() override;

  void OnInitialized() override;
  void OnMaximumChanged(std::int32_t oldValue, std::int32_t newValue) override;
  void OnValueChanged(std::int32_t oldValue, std::int32_t newValue) override;
  // The step refusal before the slider's own handling, the text box and
  // digit commands after it.
  void OnExecuted(Tovi::RoutedEventArgs& args) override;

  void RebuildDigits();
  void SelectDigit(NumberLabel* label, bool force);
  void ForceDigitsUpTo(const NumberLabel& label);
  std::size_t GetDigitCount() const { return digits_.size(); }
  NumberLabel& GetDigit(std::size_t index) { return *digits_[index]; }
  NumberLabel* GetCurrentDigit() const { return current_; }
  Tovi::Controls::TextBox& GetTextBox() { return textBox_; }
  bool IsTextMode() const { return textMode_; }
  std::int32_t GetRememberedValue() const { return remembered_; }

  // Input: a virtual key from `fromBox` (the box itself) or from inside it;
  // the keyboard focus entering the box; a click on a digit.
  void OnDigitKey(std::uint32_t virtualKey, bool fromBox);
  void OnFocusEntered() { remembered_ = GetValue(); }
  void OnDigitClicked() { ShowTextBox(false); }
  // Runs a command by name on the box (a digit button, the ends).
  bool ExecuteOnBox(const char* command, std::int32_t step);
  // A command executed from a digit or from the text box, as the route
  // delivers it: the executed command, its focus request and its source.
  void OnSourceCommand(std::string_view command, std::int32_t request, const Tovi::Object* source);

 private:
  void ShowTextBox(bool keepText);
  void HideTextBox();

  Tovi::Controls::TextBox textBox_;
  std::vector<std::unique_ptr<NumberLabel>> digits_;
  NumberLabel* current_ = nullptr;
  std::int32_t remembered_ = 0;
  bool textMode_ = false;
  bool initialised_ = false;
};

}  // namespace Application::Main::ToviInterface::CustomControl
