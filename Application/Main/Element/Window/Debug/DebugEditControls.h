#pragma once

#include <vector>

#include "Application/Main/Element/Window/Debug/DebugControl.h"
#include "Component/source/Tovi/Controls/Slider.h"

namespace Tovi::Controls {
class ComboBox;
class Label;
class RepeatButton;
class TextBox;
}  // namespace Tovi::Controls

namespace Application::Main::Element::Window::Debug {

// Text or a number typed in: a caption and a text box, with an optional OK
// button that activates the item. Keys never reach the menu, so Backspace
// edits the text.
class DebugTextBoxControl : public DebugControl {
 public:
  DebugTextBoxControl(DebugMenu* menu, const Yorb::Misc::Utf8String& name, DebugBinder* binder,
                      bool withOkButton);

  void SetCaption(const Yorb::Misc::Utf8String& text) override;
  void OnKey(::Tovi::Input::KeyEventArgs& args) override { static_cast<void>(args); }
  // Copies the text (or its number) into the binder, then tells the menu.
  void OnValueChanged() override;

  ::Tovi::Controls::TextBox& GetTextBox() const { return *textBox_; }
  ::Tovi::Controls::Button* GetOkButton() const { return okButton_; }

 private:
  ::Tovi::Controls::Label* caption_;
  ::Tovi::Controls::TextBox* textBox_;
  ::Tovi::Controls::Button* okButton_ = nullptr;
};

// A float on a slider with step buttons and a text box over it; Page Up and
// Down (and pad buttons 0x800 and 0x100) step it, also while repeating.
// Every change copies the value and activates the item.
class DebugSpinControl : public DebugControl {
 public:
  DebugSpinControl(DebugMenu* menu, const Yorb::Misc::Utf8String& name, DebugBinder* binder, float minimum,
                   float maximum, float smallChange, float largeChange, const char* format);

  void SetCaption(const Yorb::Misc::Utf8String& text) override;
  void OnValueChanged() override;

  ::Tovi::Controls::SliderTemplate<float>& GetSlider() const { return *slider_; }
  ::Tovi::Controls::TextBox& GetTextBox() const { return *textBox_; }

 private:
  void ShowValue();

  ::Tovi::Controls::Label* caption_;
  ::Tovi::Controls::SliderTemplate<float>* slider_;
  ::Tovi::Controls::TextBox* textBox_;
  Yorb::Misc::Utf8String format_;
};

// One label out of a list, stepped with two buttons (or Page Up / Down). An
// unshown slider holds the index; without an OK button every step also
// activates the item.
class DebugLabelSpinControl : public DebugControl {
 public:
  DebugLabelSpinControl(DebugMenu* menu, const Yorb::Misc::Utf8String& name, DebugBinder* binder,
                        bool withOkButton);
  ~DebugLabelSpinControl() override;

  void SetCaption(const Yorb::Misc::Utf8String& text) override;
  void OnValueChanged() override;

  ::Tovi::Controls::SliderTemplate<float>& GetSlider() const { return *slider_; }
  Yorb::Misc::Utf8String GetValueText() const;

 private:
  ::Tovi::Controls::Label* caption_;
  ::Tovi::Controls::Label* valueLabel_;
  // Not a child: it only holds the index.
  ::Tovi::Controls::SliderTemplate<float>* slider_;
};

// One choice out of a drop-down list.
class DebugComboBoxControl : public DebugControl {
 public:
  DebugComboBoxControl(DebugMenu* menu, const Yorb::Misc::Utf8String& name, DebugBinder* binder,
                       const std::vector<Yorb::Misc::Utf8String>& labels);

  void SetCaption(const Yorb::Misc::Utf8String& text) override;
  void OnValueChanged() override;

  ::Tovi::Controls::ComboBox& GetComboBox() const { return *comboBox_; }

 private:
  ::Tovi::Controls::Label* caption_;
  ::Tovi::Controls::ComboBox* comboBox_;
};

// Adds the four stepping bindings the spin controls share to the element,
// each running its slider command on the slider.
void AddSpinBindings(::Tovi::InputElement& element, ::Tovi::Controls::SliderTemplate<float>& slider);

}  // namespace Application::Main::Element::Window::Debug
