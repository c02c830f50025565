#pragma once

#include <cstdint>

#include "Application/Main/Element/Window/Debug/DebugControl.h"

namespace Tovi::Controls {
class Label;
}  // namespace Tovi::Controls

namespace Application::Main::Element::Window::Debug {

// A bounded number stepped by clicks: a caption and a button showing the
// formatted value; a click steps up, a right click steps down, and the
// binder's value always stays within the range.
template <class T, int kUp, int kDown>
class DebugNumberControl;

template <>
class DebugNumberControl<float, 1, 2> : public DebugControl {
 public:
  DebugNumberControl(DebugMenu* menu, const Yorb::Misc::Utf8String& name, DebugBinder* binder, float minimum,
                     float maximum, float step, std::int32_t fieldWidth, bool showSign,
                     std::int32_t precision);

  // The text goes on the value button.
  void SetCaption(const Yorb::Misc::Utf8String& text) override;
  void OnClick() override;
  void OnRightClick() override;

  // Clamps into the range, stores in the binder and shows the number.
  void SetNumber(float value);
  float GetNumber() const;
  Yorb::Misc::Utf8String GetValueText() const;
  ::Tovi::Controls::Button& GetValueButton() const { return *valueButton_; }

 private:
  void Step(double delta, bool up);

  ::Tovi::Controls::Label* caption_;
  ::Tovi::Controls::Button* valueButton_;
  float minimum_;
  float maximum_;
  float step_;
  std::int32_t fieldWidth_;
  std::int32_t precision_;
  bool showSign_;
};

using DebugFloatNumberControl = DebugNumberControl<float, 1, 2>;

}  // namespace Application::Main::Element::Window::Debug
