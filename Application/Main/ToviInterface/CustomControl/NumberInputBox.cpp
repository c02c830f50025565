#include "Application/Main/ToviInterface/CustomControl/NumberInputBox.h"

#include <string>

#include "Component/source/Tovi/Controls/ColumnDefinition.h"
#include "Component/source/Tovi/Controls/ControlTemplates.h"
#include "Component/source/Tovi/Controls/RowDefinition.h"
#include "Component/source/Tovi/Data/BindingOperations.h"
#include "Component/source/Tovi/Delegate.h"
#include "Component/source/Tovi/ElementCommand.h"
#include "Component/source/Tovi/Enumerations.h"
#include "Component/source/Tovi/FocusNavigation.h"
#include "Component/source/Tovi/Input/CommandEventViews.h"
#include "Component/source/Tovi/Input/CommandParameter.h"
#include "Component/source/Tovi/Input/ElementCommandTarget.h"
#include "Component/source/Tovi/Input/InputEventArgs.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/InputState.h"
#include "Component/source/Tovi/RoutedEvents.h"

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

// The skin's names of the parts.
constexpr const char* kNibNullStyle = "NULL";
constexpr const char* kNibLabelControl = "Label";
constexpr const char* kNibButtonControl = "Button";
constexpr const char* kNibBackgroundStyle = "NIB_basis_background";
constexpr const char* kNibMaximumStyle = "NIB_basis_buttonMax";
constexpr const char* kNibMinimumStyle = "NIB_basis_buttonMin";
constexpr const char* kNibTextBoxStyle = "NIB_basis_textBox";
constexpr const char* kNibDigitStyle = "NIB_basis_digit";
constexpr const char* kNibUpStyle = "NIB_basis_buttonUp";
constexpr const char* kNibDownStyle = "NIB_basis_buttonDown";
constexpr const char* kNibTrackName = "PART_Track";

// Rows (and the outer columns) sized to their content.
constexpr Tovi::GridLength kNibAutoLength{Tovi::GridUnit::kAuto, 0.0F};
// The template's rows: the up buttons, the digits, the down buttons.
constexpr std::int32_t kNibUpRow = 0;
constexpr std::int32_t kNibDigitRow = 1;
constexpr std::int32_t kNibDownRow = 2;
constexpr std::int32_t kNibRowCount = 3;
// The text box is brought forward for a moment as it shows or hides.
constexpr const char* kNibRaisedDrawOrder = "0.1";
constexpr const char* kNibPlainDrawOrder = "0";

void StyleAs(Tovi::FrameworkElement& element, const char* control, const char* style) {
  if (control != nullptr) Tovi::FrameworkElement::SetStyleControlName(element, Text(control));
  element.SetToviStyle(Text(style));
}

void AddThreeRows(Tovi::Controls::Grid& grid) {
  grid.AddRowDefinition(Tovi::Controls::RowDefinition{kNibAutoLength});
  grid.AddRowDefinition(Tovi::Controls::RowDefinition{});
  grid.AddRowDefinition(Tovi::Controls::RowDefinition{kNibAutoLength});
}

void Place(Tovi::UIElement& element, std::int32_t row, std::int32_t column) {
  Tovi::Controls::Grid::SetRow(element, row);
  Tovi::Controls::Grid::SetColumn(element, column);
}

// Binds one property of `target` to one of `source` (one way); a name
// either element lacks leaves the binding unattached (false).
bool BindOneWay(Tovi::Data::Binding& binding, Tovi::DependencyObject& target, std::string_view targetName,
                Tovi::DependencyObject& source, std::string_view sourceName,
                Tovi::Data::IValueConverter* converter = nullptr, const std::string& parameter = {}) {
  const Tovi::DependencyProperty* targetRecord = nullptr;
  const Tovi::DependencyProperty* sourceRecord = nullptr;
  if (target.FindProperty(targetName, targetRecord) == nullptr || targetRecord == nullptr ||
      source.FindProperty(sourceName, sourceRecord) == nullptr || sourceRecord == nullptr) {
    return false;
  }
  binding.SetMode(Tovi::Data::BindingMode::kOneWay);
  binding.SetSource(&source);
  binding.SetSourceProperty(sourceRecord);
  binding.SetConverter(converter);
  binding.converterParameter = Text(parameter.c_str());
  if (!Tovi::Data::SetBinding(target, *targetRecord, binding, false)) return false;
  binding.Activate();
  return true;
}

bool IsShownBlank(const Text& text) {
  return text.Equals(Text(" "));
}

}  // namespace

// --- NumberLabel ---

NumberLabel::NumberLabel(NumberInputBox& box, std::int32_t place) : box_(box), place_(place) {
  SetToviStyle(Text(kNibNullStyle));
  SetContentText(Text(" "));
  SetFocusable(true);
  AddThreeRows(grid_);
  StyleAs(presenter_, kNibLabelControl, kNibDigitStyle);
  presenter_.SetContentSource(Text("Content"));
  presenter_.SetHorizontalContentAlignment(Tovi::HorizontalAlignment::Center);
  presenter_.SetVerticalContentAlignment(Tovi::VerticalAlignment::Center);
  presenter_.SetIsHitTestVisible(true);
  Tovi::Controls::Grid::SetRow(presenter_, kNibDigitRow);
  StyleAs(up_, kNibButtonControl, kNibUpStyle);
  Tovi::Controls::Grid::SetRow(up_, kNibUpRow);
  up_.SetHorizontalAlignment(Tovi::HorizontalAlignment::Center);
  up_.SetVerticalAlignment(Tovi::VerticalAlignment::Bottom);
  StyleAs(down_, kNibButtonControl, kNibDownStyle);
  Tovi::Controls::Grid::SetRow(down_, kNibDownRow);
  down_.SetHorizontalAlignment(Tovi::HorizontalAlignment::Center);
  down_.SetVerticalAlignment(Tovi::VerticalAlignment::Top);
  for (Tovi::Controls::RepeatButton* button : {&up_, &down_}) {
    button->SetFocusable(false);
    button->SetVisibility(Tovi::Visibility::Collapsed);
  }
  grid_.GetChildren().Add(up_);
  grid_.GetChildren().Add(presenter_);
  grid_.GetChildren().Add(down_);
  // The buttons' presses and the digit's own input reach the label.
  AddInputChild(&presenter_);
  AddInputChild(&up_);
  AddInputChild(&down_);
  SetTemplate(
      std::make_unique<Tovi::Controls::ControlTemplate>(this, static_cast<Tovi::FrameworkElement&>(grid_)),
      Tovi::Local, true);
}

NumberLabel::~NumberLabel() {
  Tovi::Data::DetachBinding(&valueBinding_);
}

Text NumberLabel::GetShown() const {
  const Text* text = GetContent().GetText();
  return text != nullptr ? *text : Text();
}

void NumberLabel::ShowText(const char* text) {
  SetContentText(Text(text));
}

void NumberLabel::OnContentChanged() {
  Tovi::Controls::Label::OnContentChanged();
  if (!forceVisible_ && GetShown().Equals(Text("0"))) ShowText(" ");
}

void NumberLabel::ForceVisible() {
  forceVisible_ = true;
  if (IsShownBlank(GetShown())) ShowText("0");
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

void NumberLabel::ConfigureButtons(std::int32_t place, NumberInputBox& box) {
  const std::pair<Tovi::Controls::RepeatButton*, std::int32_t> steps[] = {{&up_, place}, {&down_, -place}};
  for (const auto& [button, step] : steps) {
    Tovi::Input::ICommandSource& source = button->GetCommandSource();
    source.SetValueFromString(0, Text(NumberInputBox::kAddStep), Tovi::Local);
    source.SetValueFromString(2, Text(std::to_string(step).c_str()), Tovi::Local);
    source.SetCommandTarget(&box);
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

void NumberLabel::OnGotAnchor(Tovi::RoutedEventArgs& args) {
  Tovi::Controls::Label::OnGotAnchor(args);
  if (args.source == this && !args.IsHandled()) OnAnchor(true);
}

void NumberLabel::OnLostAnchor(Tovi::RoutedEventArgs& args) {
  Tovi::Controls::Label::OnLostAnchor(args);
  if (args.source == this && !args.IsHandled()) OnAnchor(false);
}

void NumberLabel::OnGotKeyboardFocus(Tovi::RoutedEventArgs& args) {
  if (args.source == this) box_.SelectDigit(this, false);
  Tovi::Controls::Label::OnGotKeyboardFocus(args);
}

void NumberLabel::OnMouseEnter(Tovi::RoutedEventArgs& args) {
  Tovi::Controls::Label::OnMouseEnter(args);
  if (args.source == this && !args.IsHandled()) Focus();
}

void NumberLabel::OnMouseDown(Tovi::RoutedEventArgs& args) {
  if (args.source == &up_ || args.source == &down_) box_.SelectDigit(this, true);
  Tovi::Controls::Label::OnMouseDown(args);
}

// --- NumberInputBox ---

NumberInputBox::NumberInputBox() : grid_(new Tovi::Controls::Grid()) {
  SetToviStyle(Text(kNibNullStyle));
  SetSmallChange(1);
  auto* track = new Tovi::Controls::Track();
  track->SetName(Text(kNibTrackName), Tovi::Local, true);
  track->SetVisibility(Tovi::Visibility::Collapsed);
  grid_->GetChildren().AddOwned(*track);
  AddThreeRows(*grid_);
  for (Tovi::Controls::Label* spacer : {&spacerTop_, &spacerBottom_})
    spacer->SetToviStyle(Text(kNibNullStyle));
  Place(spacerTop_, kNibUpRow, 0);
  Place(spacerBottom_, kNibDownRow, 0);
  StyleAs(background_, kNibLabelControl, kNibBackgroundStyle);
  background_.SetFocusable(false);
  background_.SetIsHitTestVisible(false);
  Place(background_, kNibDigitRow, 1);
  StyleAs(minButton_, nullptr, kNibMinimumStyle);
  minButton_.GetCommandSource().SetValueFromString(0, Text(kMinimize), Tovi::Local);
  minButton_.SetHorizontalAlignment(Tovi::HorizontalAlignment::Left);
  Place(minButton_, kNibDigitRow, 0);
  StyleAs(maxButton_, nullptr, kNibMaximumStyle);
  maxButton_.GetCommandSource().SetValueFromString(0, Text(kMaximize), Tovi::Local);
  maxButton_.SetHorizontalAlignment(Tovi::HorizontalAlignment::Right);
  Place(maxButton_, kNibDigitRow, 1);
  for (Tovi::Controls::Button* button : {&minButton_, &maxButton_}) {
    button->GetCommandSource().SetCommandTarget(this);
    button->SetVerticalAlignment(Tovi::VerticalAlignment::Center);
    button->SetFocusable(false);
  }
  StyleAs(textBox_, nullptr, kNibTextBoxStyle);
  Tovi::Controls::TextBox::SetIsInputMethodEnabled(textBox_, false);
  textBox_.SetTextAlignment(Tovi::TextAlignment::Right);
  textBox_.SetVerticalContentAlignment(Tovi::VerticalAlignment::Center);
  Place(textBox_, kNibDigitRow, 1);
  for (Tovi::FrameworkElement* part : std::initializer_list<Tovi::FrameworkElement*>{
           &spacerTop_, &spacerBottom_, &background_, &minButton_, &maxButton_, &textBox_})
    grid_->GetChildren().Add(*part);
  // The parts' input (keys, focus, commands) reaches the box.
  AddInputChild(&textBox_);
  AddInputChild(&minButton_);
  AddInputChild(&maxButton_);
  BindOneWay(textBinding_, textBox_, "Text", *this, "Value");
  BindOneWay(skinBinding_, background_, "ToviSkinStatus", *this, "ToviSkinStatus");
  HideTextBox();
  // The template takes the grid (and the track with it); the slider finds
  // its track in it.
  SetTemplate(
      std::make_unique<Tovi::Controls::ControlTemplate>(this, static_cast<Tovi::FrameworkElement*>(grid_)),
      Tovi::Local, true);
}

NumberInputBox::~NumberInputBox() {
  DropDigits();
  for (Tovi::Data::Binding* binding :
       {&textBinding_, &skinBinding_, &topSpacerBinding_, &bottomSpacerBinding_})
    Tovi::Data::DetachBinding(binding);
}

void NumberInputBox::DropDigits() {
  current_ = nullptr;
  Tovi::Data::DetachBinding(&topSpacerBinding_);
  Tovi::Data::DetachBinding(&bottomSpacerBinding_);
  for (const auto& digit : digits_) {
    Tovi::Data::DetachBinding(&digit->GetValueBinding());
    grid_->GetChildren().Remove(*digit);
    RemoveInputChild(digit.get());
  }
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
}

void NumberInputBox::RebuildDigits() {
  DropDigits();
  const std::int32_t count = DigitsOf(GetMaximum());
  if (digitPressHandler_ == nullptr)
    digitPressHandler_.reset(Tovi::MakeHandler(*this, &NumberInputBox::OnDigitPreviewMouseDown));
  const Tovi::RoutedEvent* preview = Tovi::RoutedEvents::Get(Tovi::RoutedEventId::PreviewMouseDown);
  std::int32_t place = 1;
  for (std::int32_t i = 0; i < count; ++i) {
    digits_.push_back(std::make_unique<NumberLabel>(*this, place));
    NumberLabel& digit = *digits_.back();
    grid_->GetChildren().Add(digit);
    AddInputChild(&digit);
    digit.SetName(Text(std::to_string(i).c_str()));
    Tovi::Controls::Grid::SetRowSpan(digit, kNibRowCount);
    if (preview != nullptr) digit.GetPresenter().AddHandler(*preview, *digitPressHandler_);
    // The digit shows (Value / place) mod 10; the binding moves it one way
    // only, as the blank of a leading zero is no digit to give back.
    BindOneWay(digit.GetValueBinding(), digit, "Content", *this, "Value", &digitConverter_,
               std::to_string(place));
    digit.ConfigureButtons(place, *this);
    if (i == 0) digit.ForceVisible();
    if (i + 1 < count) place *= 10;
  }
  RebindSpacers();
  grid_->ClearColumnDefinitions();
  grid_->AddColumnDefinition(Tovi::Controls::ColumnDefinition{kNibAutoLength});
  for (std::int32_t i = 0; i < count; ++i) grid_->AddColumnDefinition(Tovi::Controls::ColumnDefinition{});
  grid_->AddColumnDefinition(Tovi::Controls::ColumnDefinition{kNibAutoLength});
  for (std::int32_t i = 0; i < count; ++i) {
    Tovi::Controls::Grid::SetColumn(*digits_[static_cast<std::size_t>(i)], count - i);
    digits_[static_cast<std::size_t>(i)]->UpdateButtons();
  }
  Tovi::Controls::Grid::SetColumnSpan(background_, count);
  Tovi::Controls::Grid::SetColumnSpan(textBox_, count);
  textBox_.SetMaxLength(count);
  Tovi::Controls::Grid::SetColumn(maxButton_, count + 1);
  if (!digits_.empty()) SelectDigit(digits_.front().get(), false);
}

void NumberInputBox::RebindSpacers() {
  if (digits_.empty()) return;
  NumberLabel& ones = *digits_.front();
  BindOneWay(topSpacerBinding_, spacerTop_, "Height", ones.GetUpButton(), "ActualHeight");
  BindOneWay(bottomSpacerBinding_, spacerBottom_, "Height", ones.GetDownButton(), "ActualHeight");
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

bool NumberInputBox::OnAddStep(Tovi::RoutedEventArgs& args) {
  auto* executed = dynamic_cast<Tovi::ElementExecutedEventArgs*>(&args);
  if (executed == nullptr || executed->command == nullptr || args.IsHandled() ||
      executed->command->GetCommandName() != kAddStep)
    return false;
  std::int32_t step = 0;
  if (const auto* routed = dynamic_cast<const Tovi::Input::RoutedElementCommand*>(executed->command))
    step = routed->GetParameter().value1;
  // Steps of -1 may reach 0; larger down steps that would are refused.
  if (step < -1 && static_cast<std::int64_t>(GetValue()) + step <= 0) {
    args.handled = 1;
    return true;
  }
  return false;
}

void NumberInputBox::OnExecuted(Tovi::RoutedEventArgs& args) {
  if (OnAddStep(args)) return;
  SliderTemplate<std::int32_t>::OnExecuted(args);
  auto* executed = dynamic_cast<Tovi::ElementExecutedEventArgs*>(&args);
  if (executed != nullptr && executed->command != nullptr && args.source != this &&
      OnSourceCommand(executed->command->GetCommandName(), executed->command->GetFocusRequest(), args.source))
    args.handled = 1;
}

void NumberInputBox::OnKeyDown(Tovi::RoutedEventArgs& args) {
  SliderTemplate<std::int32_t>::OnKeyDown(args);
  const auto* key = dynamic_cast<const Tovi::Input::KeyEventArgs*>(&args);
  if (key == nullptr || key->kind != Tovi::Input::KeyEventArgs::Kind::kPress || key->key < 0) return;
  // What is typed into the open text box stays there.
  if (args.source == &textBox_) return;
  OnDigitKey(static_cast<std::uint32_t>(key->key), args.source == this);
}

void NumberInputBox::OnGotKeyboardFocus(Tovi::RoutedEventArgs& args) {
  SliderTemplate<std::int32_t>::OnGotKeyboardFocus(args);
  if (args.source == &textBox_) OnTextBoxFocus(true);
}

void NumberInputBox::OnLostKeyboardFocus(Tovi::RoutedEventArgs& args) {
  SliderTemplate<std::int32_t>::OnLostKeyboardFocus(args);
  if (args.source != &textBox_) return;
  const Tovi::InputState* state = Tovi::InputState::Find();
  OnTextBoxFocus(state != nullptr && state->focused == &textBox_);
}

void NumberInputBox::OnIsKeyboardFocusWithinChanged(bool within) {
  SliderTemplate<std::int32_t>::OnIsKeyboardFocusWithinChanged(within);
  if (within) OnFocusEntered();
}

void NumberInputBox::OnDigitPreviewMouseDown(Tovi::Object* /*sender*/, Tovi::RoutedEventArgs& args) {
  ShowTextBox(true);
  args.handled = 1;
}

void NumberInputBox::OnTextBoxFocus(bool shown) {
  textBox_.SetVisualOpacity(shown ? 1.0F : 0.0F);
  textBox_.SetIsHitTestVisible(shown);
  textBox_.SetFocusable(shown);
  textBox_.SetValueFromString("ToviDrawOrder", Text(kNibRaisedDrawOrder), Tovi::Local);
  textBox_.SetValueFromString("ToviDrawOrder", Text(kNibPlainDrawOrder), Tovi::Local);
  for (const auto& digit : digits_) {
    digit->SetVisualOpacity(shown ? 0.0F : 1.0F);
    digit->SetIsHitTestVisible(!shown);
  }
  textMode_ = shown;
  if (!digits_.empty()) SelectDigit(digits_.front().get(), false);
}

Tovi::FrameworkElement* NumberInputBox::GetTabTarget(int request) const {
  if (request != Tovi::kFocusNextTab && request != Tovi::kFocusPreviousTab) return nullptr;
  if (current_ != nullptr) return current_;
  return digits_.empty() ? nullptr : digits_.front().get();
}

bool NumberInputBox::OnSourceCommand(std::string_view command, std::int32_t request,
                                     const Tovi::Object* source) {
  if (source == &textBox_) {
    if (command == kOperate) {
      HideTextBox();
      SetValue(ParseInteger(textBox_.GetText()));
      remembered_ = GetValue();
      Focus();
      return true;
    }
    if (command == kMoveFocus && request == kDirectionCancel) HideTextBox();
    return false;
  }
  NumberLabel* digit = nullptr;
  for (const auto& each : digits_) {
    if (each.get() == source) digit = each.get();
  }
  if (digit == nullptr) return false;
  if (command == kOperate) {
    remembered_ = GetValue();
    Focus();
    return true;
  }
  if (command != kMoveFocus) return false;
  if (request == kDirectionCancel) {
    SetValue(remembered_);
  } else if (request == kDirectionRight && digit == digits_.front().get()) {
    ExecuteOnBox(kMinimize, 0);
  } else if (request == kDirectionLeft && digit == digits_.back().get()) {
    ExecuteOnBox(kMaximize, 0);
  } else if (request == kDirectionUp) {
    digit->PressUp();
  } else if (request == kDirectionDown) {
    digit->PressDown();
  }
  return false;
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
