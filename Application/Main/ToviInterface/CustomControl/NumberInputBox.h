#pragma once

// The control for entering a non-negative integer: a slider over integers
// shown as a row of digit wheels. Each digit (`NumberLabel`) has a button
// above and below that adds or takes its place value; typing a digit opens
// a text box for direct entry. Leading zeros show blank until their digit
// is forced visible (by the value reaching it, a button press on it, or
// the anchor), and a forced digit stays visible until the digits are
// rebuilt (a change of Maximum). Each digit's text comes from the box's
// value through a digit converter bound to it, so the digits follow every
// change of the value, whoever makes it. The box lays its parts out in a grid
// template (the minimum button, the digits with their buttons above and
// below, the maximum button; the text box over the digits), styled by the
// skin's "NIB_basis_" names; the digits, the text box and the background
// follow the box's value and skin state through bindings. The parts are the
// box's input children, so their keys, focus and commands reach it.

#include <cstdint>
#include <memory>
#include <vector>

#include "Component/source/Tovi/Controls/Button.h"
#include "Component/source/Tovi/Controls/ContentPresenter.h"
#include "Component/source/Tovi/Controls/Grid.h"
#include "Component/source/Tovi/Controls/Label.h"
#include "Component/source/Tovi/Controls/RepeatButton.h"
#include "Component/source/Tovi/Controls/Slider.h"
#include "Component/source/Tovi/Controls/TextBox.h"
#include "Component/source/Tovi/Controls/Track.h"
#include "Component/source/Tovi/Data/Binding.h"
#include "Component/source/Tovi/Data/DefalutConverter.h"

namespace Application::Main::ToviInterface::CustomControl {

class NumberInputBox;

class NumberLabel : public Tovi::Controls::Label {
 public:
  NumberLabel(NumberInputBox& box, std::int32_t place);
  ~NumberLabel() override;

  std::int32_t GetPlace() const { return place_; }
  bool IsForcedVisible() const { return forceVisible_; }
  // The text the digit shows: a digit, or " " for a blank leading zero.
  Yorb::Misc::Utf8String GetShown() const;
  void ForceVisible();
  // Both buttons visible on the current digit, hidden on the others.
  void UpdateButtons();
  void OnAnchor(bool got);
  // The buttons step the box by the place value: up +place, down -place.
  void ConfigureButtons(std::int32_t place, NumberInputBox& box);
  // A button press selects the digit (forcing it) and steps the value.
  void PressUp();
  void PressDown();
  Tovi::Controls::RepeatButton& GetUpButton() { return up_; }
  Tovi::Controls::RepeatButton& GetDownButton() { return down_; }
  Tovi::Controls::ContentPresenter& GetPresenter() { return presenter_; }
  // The binding of the digit's text to the box's value.
  Tovi::Data::Binding& GetValueBinding() { return valueBinding_; }

 protected:
  // Leading zeros appear blank until the digit is forced visible.
  void OnContentChanged() override;
  void OnGotAnchor(Tovi::RoutedEventArgs& args) override;
  void OnLostAnchor(Tovi::RoutedEventArgs& args) override;
  void OnGotKeyboardFocus(Tovi::RoutedEventArgs& args) override;
  void OnMouseEnter(Tovi::RoutedEventArgs& args) override;
  // A press on either button selects the digit first.
  void OnMouseDown(Tovi::RoutedEventArgs& args) override;

 private:
  void ShowText(const char* text);

  NumberInputBox& box_;
  std::int32_t place_;
  bool forceVisible_ = false;
  // The label's template: the up button, the digit, the down button. The
  // grid comes first, so that its children go before it.
  Tovi::Controls::Grid grid_;
  Tovi::Controls::ContentPresenter presenter_;
  Tovi::Controls::RepeatButton up_;
  Tovi::Controls::RepeatButton down_;
  Tovi::Data::Binding valueBinding_;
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
  // The box's template is its own grid: the slider's track template is
  // never made for it.
  void CreateDefaultTemplate() override {}
  void OnMaximumChanged(std::int32_t oldValue, std::int32_t newValue) override;
  void OnValueChanged(std::int32_t oldValue, std::int32_t newValue) override;
  // The step refusal before the slider's own handling, the text box and
  // digit commands after it.
  void OnExecuted(Tovi::RoutedEventArgs& args) override;
  // Digit keys open the text box (keys typed into the text box stay its).
  void OnKeyDown(Tovi::RoutedEventArgs& args) override;
  // The text box taking or losing the keyboard switches the box between
  // text and digit mode.
  void OnGotKeyboardFocus(Tovi::RoutedEventArgs& args) override;
  void OnLostKeyboardFocus(Tovi::RoutedEventArgs& args) override;
  // The keyboard entering the box remembers the value to go back to.
  void OnIsKeyboardFocusWithinChanged(bool within) override;
  // A tab into the box lands on the current digit (the ones digit before
  // one is chosen); the box is one tab stop, so a tab from inside it moves
  // on past it. Other requests follow the toolkit.
  Tovi::FrameworkElement* GetTabTarget(int request) const override;

  void RebuildDigits();
  void SelectDigit(NumberLabel* label, bool force);
  void ForceDigitsUpTo(const NumberLabel& label);
  std::size_t GetDigitCount() const { return digits_.size(); }
  NumberLabel& GetDigit(std::size_t index) { return *digits_[index]; }
  NumberLabel* GetCurrentDigit() const { return current_; }
  Tovi::Controls::TextBox& GetTextBox() { return textBox_; }
  Tovi::Controls::Grid& GetGrid() { return *grid_; }
  Tovi::Controls::Button& GetMinimumButton() { return minButton_; }
  Tovi::Controls::Button& GetMaximumButton() { return maxButton_; }
  Tovi::Controls::Label& GetBackground() { return background_; }
  Tovi::Controls::Label& GetTopSpacer() { return spacerTop_; }
  Tovi::Controls::Label& GetBottomSpacer() { return spacerBottom_; }

  bool IsTextMode() const { return textMode_; }
  std::int32_t GetRememberedValue() const { return remembered_; }

  // Input: a virtual key from `fromBox` (the box itself) or from inside it;
  // the keyboard focus entering the box; a click on a digit.
  void OnDigitKey(std::uint32_t virtualKey, bool fromBox);
  void OnFocusEntered() { remembered_ = GetValue(); }
  void OnDigitClicked() { ShowTextBox(true); }
  // Runs a command by name on the box (a digit button, the ends).
  bool ExecuteOnBox(const char* command, std::int32_t step);
  // A command executed from a digit or from the text box, as the route
  // delivers it: the executed command, its focus request and its source.
  // True when it is handled here (an Operate: the box takes the keyboard).
  bool OnSourceCommand(std::string_view command, std::int32_t request, const Tovi::Object* source);

 private:
  // "Slider.AddCommandParameter" on the box, before the slider's own
  // handling: true when the step is refused.
  bool OnAddStep(Tovi::RoutedEventArgs& args);
  // A press on a digit opens the text box with the value in it.
  void OnDigitPreviewMouseDown(Tovi::Object* sender, Tovi::RoutedEventArgs& args);
  void OnTextBoxFocus(bool shown);
  void ShowTextBox(bool keepText);
  void HideTextBox();
  void DropDigits();
  void RebindSpacers();

  // The template's grid, owned by the template with the collapsed track
  // the slider takes as its "PART_Track": both outlive the slider part,
  // which lets go of its track as it goes. The other parts leave the grid
  // as they go.
  Tovi::Controls::Grid* grid_ = nullptr;
  Tovi::Controls::Label spacerTop_;
  Tovi::Controls::Label spacerBottom_;
  Tovi::Controls::Label background_;
  Tovi::Controls::Button minButton_;
  Tovi::Controls::Button maxButton_;
  Tovi::Controls::TextBox textBox_;
  // Turns the value into one digit's text, the place the binding's
  // parameter.
  Tovi::Data::DigitConverter digitConverter_;
  Tovi::Data::Binding textBinding_;
  Tovi::Data::Binding skinBinding_;
  Tovi::Data::Binding topSpacerBinding_;
  Tovi::Data::Binding bottomSpacerBinding_;
  std::unique_ptr<Tovi::Delegate> digitPressHandler_;
  std::vector<std::unique_ptr<NumberLabel>> digits_;
  NumberLabel* current_ = nullptr;
  std::int32_t remembered_ = 0;
  bool textMode_ = false;
  bool initialised_ = false;
};

}  // namespace Application::Main::ToviInterface::CustomControl
