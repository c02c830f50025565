#include "Application/Main/ToviInterface/CustomControl/NumberInputBox.h"

#include <string>

#include "Component/source/Tovi/ElementCommand.h"
#include "Component/source/Tovi/Enumerations.h"
#include "Component/source/Tovi/Input/CommandEventViews.h"
#include "Component/source/Tovi/Input/CommandParameter.h"
#include "Component/source/Tovi/Input/ElementCommandTarget.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"

namespace Application::Main::ToviInterface::CustomControl {

namespace {

using Text = Yorb::Misc::Utf8String;

constexpr std::uint32_t kNumPadFirst = 96;
constexpr std::uint32_t kNumPadLast = 105;
constexpr std::uint32_t kDigitFirst = 48;
constexpr std::uint32_t kDigitLast = 57;

// The toolkit's integer parser: an optional sign, then digits; the rest
// ignored.
std::int32_t ParseInteger(const Text& text) {
  const char* at = text.GetBuffer();
  bool negative = false;
  if (*at == '-' || *at == '+') negative = *at++ == '-';
  std::int64_t value = 0;
  for (; *at >= '0' && *at <= '9'; ++at) {
    value = value * 10 + (*at - '0');
    if (value > 0x7FFFFFFF) value = 0x7FFFFFFF;
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

std::int32_t DigitsOf(std::int32_t value) {
  return static_cast<std::int32_t>(std::to_string(value).size());
}

}  // namespace

// --- NumberLabel ---

NumberLabel::NumberLabel(NumberInputBox& box, std::int32_t place) : box_(box), place_(place), shown_(" ") {
  SetContentText(Text(" "));
  up_.SetFocusable(false);
  down_.SetFocusable(false);
  up_.SetVisibility(Tovi::Visibility::Collapsed);
  down_.SetVisibility(Tovi::Visibility::Collapsed);
}

void NumberLabel::ShowText(const char* text) {
  shown_ = Text(text);
  SetContentText(shown_);
}

void NumberLabel::SetDigit(std::int32_t digit) {
  const std::string text = std::to_string(digit);
  // Leading zeros appear blank until the digit is forced visible.
  ShowText(!forceVisible_ && digit == 0 ? " " : text.c_str());
}

void NumberLabel::ForceVisible() {
  forceVisible_ = true;
  if (shown_.Equals(Text(" "))) ShowText("0");
}

void NumberLabel::UpdateButtons() {
  const auto visibility =
      box_.GetCurrentDigit() == this ? Tovi::Visibility::Visible : Tovi::Visibility::Hidden;
  up_.SetVisibility(visibility);
  down_.SetVisibility(visibility);
}

void NumberLabel::OnAnchor(bool got) {
  if (got) {
    up_.SetVisibility(Tovi::Visibility::Visible);
    down_.SetVisibility(Tovi::Visibility::Visible);
    ForceVisible();
  } else if (box_.GetCurrentDigit() != this) {
    up_.SetVisibility(Tovi::Visibility::Hidden);
    down_.SetVisibility(Tovi::Visibility::Hidden);
  }
}

void NumberLabel::PressUp() {
  box_.SelectDigit(this, true);
  box_.ExecuteOnBox(NumberInputBox::kAddStep, place_);
}

void NumberLabel::PressDown() {
  box_.SelectDigit(this, true);
  box_.ExecuteOnBox(NumberInputBox::kAddStep, -place_);
}

// --- NumberInputBox ---

NumberInputBox::NumberInputBox() {
  SetSmallChange(1);
  HideTextBox();
}

NumberInputBox::~NumberInputBox() {
  current_ = nullptr;
  digits_.clear();
}

void NumberInputBox::OnInitialized() {
  SliderTemplate<std::int32_t>::OnInitialized();
  initialised_ = true;
  RebuildDigits();
}

void NumberInputBox::OnMaximumChanged(std::int32_t oldValue, std::int32_t newValue) {
  SliderTemplate<std::int32_t>::OnMaximumChanged(oldValue, newValue);
  if (initialised_) RebuildDigits();
}

void NumberInputBox::OnValueChanged(std::int32_t oldValue, std::int32_t newValue) {
  SliderTemplate<std::int32_t>::OnValueChanged(oldValue, newValue);
  const std::int32_t value = GetValue();
  for (std::size_t i = 1; i < digits_.size() && value / digits_[i]->GetPlace() >= 1; ++i)
    digits_[i]->ForceVisible();
  for (const auto& digit : digits_) digit->SetDigit((value / digit->GetPlace()) % 10);
}

void NumberInputBox::RebuildDigits() {
  current_ = nullptr;
  digits_.clear();
  const std::int32_t count = DigitsOf(GetMaximum());
  std::int32_t place = 1;
  for (std::int32_t i = 0; i < count; ++i) {
    digits_.push_back(std::make_unique<NumberLabel>(*this, place));
    digits_.back()->SetName(Text(std::to_string(i)));
    if (i == 0) digits_.back()->ForceVisible();
    if (i + 1 < count) place *= 10;
  }
  textBox_.SetValueFromString("MaxLength", Text(std::to_string(count)), Tovi::Local);
  const std::int32_t value = GetValue();
  for (const auto& digit : digits_) digit->SetDigit((value / digit->GetPlace()) % 10);
  for (const auto& digit : digits_) digit->UpdateButtons();
  if (!digits_.empty()) SelectDigit(digits_.front().get(), false);
}

void NumberInputBox::SelectDigit(NumberLabel* label, bool force) {
  NumberLabel* previous = current_;
  current_ = label;
  if (previous != nullptr) previous->UpdateButtons();
  if (label != nullptr) label->UpdateButtons();
  if (force && label != nullptr) ForceDigitsUpTo(*label);
}

void NumberInputBox::ForceDigitsUpTo(const NumberLabel& label) {
  for (const auto& digit : digits_) {
    if (digit->GetPlace() <= label.GetPlace()) digit->ForceVisible();
  }
}

bool NumberInputBox::ExecuteOnBox(const char* command, std::int32_t step) {
  Tovi::Input::RoutedCommand* routed = Tovi::Input::RoutedCommand::Find(std::string_view(command));
  if (routed == nullptr) return false;
  Tovi::Input::CommandParameter parameter;
  parameter.kind = Tovi::Input::CommandParameter::kKindOneInteger;
  parameter.value1 = step;
  Tovi::Input::ElementCommandTarget target(*this);
  return routed->Execute(parameter, &target, nullptr);
}

void NumberInputBox::OnExecuted(Tovi::RoutedEventArgs& args) {
  auto* executed = dynamic_cast<Tovi::ElementExecutedEventArgs*>(&args);
  if (executed != nullptr && executed->command != nullptr && !args.IsHandled() &&
      executed->command->GetCommandName() == kAddStep) {
    std::int32_t step = 0;
    if (const auto* routed = dynamic_cast<const Tovi::Input::RoutedElementCommand*>(executed->command)) {
      step = routed->GetParameter().value1;
    }
    // Steps of -1 may reach 0; larger down steps that would are refused.
    if (step < -1 && static_cast<std::int64_t>(GetValue()) + step <= 0) {
      args.handled = 1;
      return;
    }
  }
  SliderTemplate<std::int32_t>::OnExecuted(args);
  if (executed != nullptr && executed->command != nullptr && args.source != this) {
    OnSourceCommand(executed->command->GetCommandName(), executed->command->GetFocusRequest(), args.source);
  }
}

void NumberInputBox::OnSourceCommand(std::string_view command, std::int32_t request,
                                     const Tovi::Object* source) {
  if (source == &textBox_) {
    if (command == kOperate) {
      HideTextBox();
      SetValue(ParseInteger(textBox_.GetText()));
      remembered_ = GetValue();
    } else if (command == kMoveFocus && request == kDirectionCancel) {
      HideTextBox();
    }
    return;
  }
  const NumberLabel* digit = nullptr;
  for (const auto& each : digits_) {
    if (each.get() == source) digit = each.get();
  }
  if (digit == nullptr) return;
  if (command == kOperate) {
    remembered_ = GetValue();
    return;
  }
  if (command != kMoveFocus) return;
  if (request == kDirectionCancel) {
    SetValue(remembered_);
  } else if (request == kDirectionRight && digit == digits_.front().get()) {
    ExecuteOnBox(kMinimize, 0);
  } else if (request == kDirectionLeft && digit == digits_.back().get()) {
    ExecuteOnBox(kMaximize, 0);
  } else if (request == kDirectionUp) {
    const_cast<NumberLabel*>(digit)->PressUp();
  } else if (request == kDirectionDown) {
    const_cast<NumberLabel*>(digit)->PressDown();
  }
}

void NumberInputBox::OnDigitKey(std::uint32_t virtualKey, bool fromBox) {
  const bool numPad = virtualKey >= kNumPadFirst && virtualKey <= kNumPadLast;
  const bool mainDigit = virtualKey >= kDigitFirst && virtualKey <= kDigitLast && fromBox;
  if (!numPad && !mainDigit) return;
  ShowTextBox(false);
}

void NumberInputBox::ShowTextBox(bool keepText) {
  if (!keepText) textBox_.SetText(Text(""));
  textBox_.SetVisualOpacity(1.0f);
  textBox_.SetIsHitTestVisible(true);
  textBox_.SetFocusable(true);
  textMode_ = true;
  textBox_.Focus();
}

void NumberInputBox::HideTextBox() {
  textBox_.SetVisualOpacity(0.0f);
  textBox_.SetIsHitTestVisible(false);
  textBox_.SetFocusable(false);
  textMode_ = false;
}

}  // namespace Application::Main::ToviInterface::CustomControl
