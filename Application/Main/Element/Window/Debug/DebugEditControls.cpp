#include "Application/Main/Element/Window/Debug/DebugEditControls.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Application/Main/Element/Window/Debug/DebugBinder.h"
#include "Component/source/Tovi/Controls/Button.h"
#include "Component/source/Tovi/Controls/ComboBox.h"
#include "Component/source/Tovi/Controls/Label.h"
#include "Component/source/Tovi/Controls/RepeatButton.h"
#include "Component/source/Tovi/Controls/TextBox.h"
#include "Component/source/Tovi/Input/ElementInputBindings.h"
#include "Component/source/Tovi/Input/Gestures.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"

namespace Application::Main::Element::Window::Debug {

namespace {

using Yorb::Misc::Utf8String;

constexpr std::int32_t kPageUpKey = 33;
constexpr std::int32_t kPageDownKey = 34;
constexpr std::uint32_t kPadIncrease = 0x800;
constexpr std::uint32_t kPadDecrease = 0x100;

::Tovi::Controls::Label* NewCaption(const DebugBinder* binder) {
  auto* label = new ::Tovi::Controls::Label();
  if (binder != nullptr) {
    label->SetContentText(binder->GetLabel());
  }
  return label;
}

void DisableScrollBars(::Tovi::Controls::TextBox& box) {
  box.SetHorizontalScrollBarVisibility(::Tovi::ScrollBarVisibility::Disabled);
  box.SetVerticalScrollBarVisibility(::Tovi::ScrollBarVisibility::Disabled);
}

::Tovi::Input::RoutedCommand* Command(const char* name) {
  return ::Tovi::Input::RoutedCommand::GetOrCreate(Utf8String(name));
}

::Tovi::Controls::RepeatButton* NewStepButton(const char* text, const char* command,
                                              ::Tovi::Controls::SliderTemplate<float>& slider) {
  auto* button = new ::Tovi::Controls::RepeatButton();
  button->SetContentText(Utf8String(text));
  button->GetCommandSource().SetValueFromString(0, Utf8String(command), ::Tovi::Local);
  button->GetCommandSource().SetCommandTarget(&slider);
  return button;
}

}  // namespace

void AddSpinBindings(::Tovi::InputElement& element, ::Tovi::Controls::SliderTemplate<float>& slider) {
  using ::Tovi::Input::KeyEventArgs;
  const ::Tovi::Input::CommandParameter none{};
  ::Tovi::Input::AddPadBinding(element, Command("Slider.IncreaseSmall"),
                               new ::Tovi::Input::PadGesture(kPadIncrease, 0, false, true), none, &slider);
  ::Tovi::Input::AddPadBinding(element, Command("Slider.DecreaseSmall"),
                               new ::Tovi::Input::PadGesture(kPadDecrease, 0, false, true), none, &slider);
  ::Tovi::Input::AddKeyBinding(element, Command("Slider.IncreaseSmall"),
                               new ::Tovi::Input::KeyGesture(kPageUpKey, 0, KeyEventArgs::Kind::kPress, true),
                               none, &slider);
  ::Tovi::Input::AddKeyBinding(
      element, Command("Slider.DecreaseSmall"),
      new ::Tovi::Input::KeyGesture(kPageDownKey, 0, KeyEventArgs::Kind::kPress, true), none, &slider);
}

DebugTextBoxControl::DebugTextBoxControl(DebugMenu* menu, const Utf8String& name, DebugBinder* binder,
                                         bool withOkButton)
    : DebugControl(menu, name, binder) {
  AddAutoColumn();
  AddStarColumn();
  caption_ = AddCell(NewCaption(binder), 0);
  textBox_ = AddCell(new ::Tovi::Controls::TextBox(), 1);
  DisableScrollBars(*textBox_);
  if (const auto* text = dynamic_cast<const DebugBinderT<Utf8String>*>(binder)) {
    textBox_->SetText(*text->GetValue());
  } else if (const auto* number = dynamic_cast<const DebugBinderT<float>*>(binder)) {
    Utf8String printed;
    printed.AssignFormat("%f", static_cast<double>(*number->GetValue()));
    textBox_->SetText(printed);
  }
  if (withOkButton) {
    AddAutoColumn();
    okButton_ = AddCell(new ::Tovi::Controls::Button(), 2);
    okButton_->SetContentText(Utf8String("OK"));
    AddClickHandler(*okButton_, "Click");
    AttachInputHandlers(*okButton_);
  }
  // Hooked after the initial text, so building the item reports no edit.
  AddValueHandler(*textBox_, "TextChanged");
  AttachInputHandlers(*textBox_);
}

void DebugTextBoxControl::SetCaption(const Utf8String& text) {
  caption_->SetContentText(text);
}

void DebugTextBoxControl::OnValueChanged() {
  if (auto* text = dynamic_cast<DebugBinderT<Utf8String>*>(GetBinder())) {
    text->SetValue(textBox_->GetText());
  } else if (auto* number = dynamic_cast<DebugBinderT<float>*>(GetBinder())) {
    number->SetValue(static_cast<float>(std::atof(textBox_->GetText().GetBuffer())));
  }
  DebugControl::OnValueChanged();
}

DebugSpinControl::DebugSpinControl(DebugMenu* menu, const Utf8String& name, DebugBinder* binder,
                                   float minimum, float maximum, float smallChange, float largeChange,
                                   const char* format)
    : DebugControl(menu, name, binder), format_(format != nullptr ? format : "%f") {
  for (int i = 0; i < 3; ++i) {
    AddAutoColumn();
  }
  AddStarColumn();
  AddAutoColumn();
  AddAutoColumn();
  slider_ = new ::Tovi::Controls::SliderTemplate<float>();
  caption_ = AddCell(NewCaption(binder), 0);
  // Brackets are full-width characters followed or preceded by a blank.
  auto* largeDown = AddCell(NewStepButton("\xE3\x80\x8A ", "Slider.DecreaseLarge", *slider_), 1);
  auto* smallDown = AddCell(NewStepButton("\xE3\x80\x88 ", "Slider.DecreaseSmall", *slider_), 2);
  AddCell(slider_, 3);
  textBox_ = AddCell(new ::Tovi::Controls::TextBox(), 3);
  auto* smallUp = AddCell(NewStepButton(" \xE3\x80\x89", "Slider.IncreaseSmall", *slider_), 4);
  auto* largeUp = AddCell(NewStepButton(" \xE3\x80\x8B", "Slider.IncreaseLarge", *slider_), 5);
  DisableScrollBars(*textBox_);
  textBox_->SetIsTabStop(false);
  slider_->SetSmallChange(smallChange);
  slider_->SetLargeChange(largeChange);
  slider_->SetMinimum(minimum);
  slider_->SetMaximum(maximum);
  slider_->SetFocusable(false);
  if (const auto* number = dynamic_cast<const DebugBinderT<float>*>(binder)) {
    slider_->SetValue(*number->GetValue());
  }
  ShowValue();
  AddSpinBindings(*this, *slider_);
  AddValueHandler(*slider_, "ValueChanged");
  AddClickHandler(*slider_, "ValueChanged");
  for (::Tovi::UIElement* button : {largeDown, smallDown, smallUp, largeUp}) {
    AttachInputHandlers(*button);
  }
}

void DebugSpinControl::SetCaption(const Utf8String& text) {
  caption_->SetContentText(text);
}

void DebugSpinControl::ShowValue() {
  // The text box follows the slider, printed with the item's format.
  char text[64];
  std::snprintf(text, sizeof text, format_.GetBuffer(), static_cast<double>(slider_->GetValue()));
  textBox_->SetText(Utf8String(text));
}

void DebugSpinControl::OnValueChanged() {
  ShowValue();
  if (auto* number = dynamic_cast<DebugBinderT<float>*>(GetBinder())) {
    number->SetValue(slider_->GetValue());
  }
  DebugControl::OnValueChanged();
}

DebugLabelSpinControl::DebugLabelSpinControl(DebugMenu* menu, const Utf8String& name, DebugBinder* binder,
                                             bool withOkButton)
    : DebugControl(menu, name, binder) {
  AddAutoColumn();
  AddAutoColumn();
  AddStarColumn();
  AddAutoColumn();
  slider_ = new ::Tovi::Controls::SliderTemplate<float>();
  caption_ = AddCell(NewCaption(binder), 0);
  auto* down = AddCell(NewStepButton("\xE3\x80\x88 ", "Slider.DecreaseSmall", *slider_), 1);
  valueLabel_ = AddCell(new ::Tovi::Controls::Label(), 2);
  auto* up = AddCell(NewStepButton(" \xE3\x80\x89", "Slider.IncreaseSmall", *slider_), 3);
  slider_->SetSmallChange(1.0f);
  slider_->SetLargeChange(1.0f);
  slider_->SetValue(0.0f);
  slider_->SetMinimum(0.0f);
  slider_->SetMaximum(0.0f);
  slider_->SetFocusable(false);
  AddSpinBindings(*this, *slider_);
  if (const auto* spin = dynamic_cast<const DebugLabelSpinBinder*>(binder)) {
    const auto count = static_cast<float>(spin->GetLabels().size());
    // An empty list keeps the range 0 .. 0; the label then reads empty.
    slider_->SetMaximum(count > 0.0f ? count - 1.0f : 0.0f);
    slider_->SetValue(static_cast<float>(*spin->GetValue()));
    valueLabel_->SetContentText(spin->GetCurrentLabel());
  }
  AddValueHandler(*slider_, "ValueChanged");
  AttachInputHandlers(*down);
  AttachInputHandlers(*up);
  if (withOkButton) {
    AddAutoColumn();
    auto* ok = AddCell(new ::Tovi::Controls::Button(), 4);
    ok->SetContentText(Utf8String("OK"));
    AddClickHandler(*ok, "Click");
    AttachInputHandlers(*ok);
  } else {
    AddClickHandler(*slider_, "ValueChanged");
  }
}

DebugLabelSpinControl::~DebugLabelSpinControl() {
  delete slider_;
}

void DebugLabelSpinControl::SetCaption(const Utf8String& text) {
  caption_->SetContentText(text);
}

Utf8String DebugLabelSpinControl::GetValueText() const {
  return ContentTextOf(*valueLabel_);
}

void DebugLabelSpinControl::OnValueChanged() {
  if (auto* spin = dynamic_cast<DebugLabelSpinBinder*>(GetBinder())) {
    spin->SetValue(static_cast<int>(std::trunc(slider_->GetValue())));
    valueLabel_->SetContentText(spin->GetCurrentLabel());
  }
  DebugControl::OnValueChanged();
}

DebugComboBoxControl::DebugComboBoxControl(DebugMenu* menu, const Utf8String& name, DebugBinder* binder,
                                           const std::vector<Utf8String>& labels)
    : DebugControl(menu, name, binder) {
  AddAutoColumn();
  AddStarColumn();
  caption_ = AddCell(NewCaption(binder), 0);
  comboBox_ = AddCell(new ::Tovi::Controls::ComboBox(), 1);
  for (const Utf8String& label : labels) {
    comboBox_->AddTextItem(label);
  }
  if (const auto* index = dynamic_cast<const DebugBinderT<int>*>(binder)) {
    comboBox_->SetSelectedIndex(*index->GetValue());
  }
  AddValueHandler(*comboBox_, "SelectionChanged");
  AttachInputHandlers(*comboBox_);
}

void DebugComboBoxControl::SetCaption(const Utf8String& text) {
  caption_->SetContentText(text);
}

void DebugComboBoxControl::OnValueChanged() {
  if (auto* index = dynamic_cast<DebugBinderT<int>*>(GetBinder())) {
    index->SetValue(comboBox_->GetSelectedIndex());
  }
  DebugControl::OnValueChanged();
}

}  // namespace Application::Main::Element::Window::Debug
