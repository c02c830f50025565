#include "Application/Main/Element/Window/Debug/DebugNumberControl.h"

#include <iomanip>
#include <sstream>

#include "Application/Main/Element/Window/Debug/DebugBinder.h"
#include "Component/source/Tovi/Controls/Button.h"
#include "Component/source/Tovi/Controls/Label.h"

namespace Application::Main::Element::Window::Debug {

DebugNumberControl<float, 1, 2>::DebugNumberControl(DebugMenu* menu, const Yorb::Misc::Utf8String& name,
                                                    DebugBinder* binder, float minimum, float maximum,
                                                    float step, std::int32_t fieldWidth, bool showSign,
                                                    std::int32_t precision)
    : DebugControl(menu, name, binder),
      minimum_(minimum),
      maximum_(maximum),
      step_(step),
      fieldWidth_(fieldWidth),
      precision_(precision),
      showSign_(showSign) {
  AddAutoColumn();
  AddAutoColumn();
  caption_ = AddCell(new ::Tovi::Controls::Label(), 0);
  valueButton_ = AddCell(new ::Tovi::Controls::Button(), 1);
  if (binder != nullptr) {
    caption_->SetContentText(binder->GetLabel());
  }
  SetNumber(GetNumber());
  AddClickHandler(*valueButton_, "Click");
  AttachInputHandlers(*valueButton_);
}

float DebugNumberControl<float, 1, 2>::GetNumber() const {
  const auto* number = dynamic_cast<const DebugBinderT<float>*>(GetBinder());
  return number != nullptr ? *number->GetValue() : 0.0f;
}

void DebugNumberControl<float, 1, 2>::SetNumber(float value) {
  if (value > maximum_) {
    value = maximum_;
  }
  if (minimum_ > value) {
    value = minimum_;
  }
  auto* number = dynamic_cast<DebugBinderT<float>*>(GetBinder());
  if (number != nullptr) {
    number->SetValue(value);
  }
  std::ostringstream text;
  if (fieldWidth_ != 0) {
    text << std::setw(fieldWidth_) << std::right;
  }
  if (showSign_) {
    text << std::showpos;
  }
  text << std::fixed << std::setprecision(precision_) << value;
  valueButton_->SetContentText(Yorb::Misc::Utf8String(text.str()));
}

void DebugNumberControl<float, 1, 2>::SetCaption(const Yorb::Misc::Utf8String& text) {
  valueButton_->SetContentText(text);
}

Yorb::Misc::Utf8String DebugNumberControl<float, 1, 2>::GetValueText() const {
  return ContentTextOf(*valueButton_);
}

void DebugNumberControl<float, 1, 2>::Step(double delta, bool up) {
  const float old = GetNumber();
  SetNumber(static_cast<float>(static_cast<double>(old) + delta));
  if (up) {
    DebugControl::OnClick();
  } else {
    DebugControl::OnRightClick();
  }
  if (GetNumber() != old) {
    OnValueChanged();
  }
}

void DebugNumberControl<float, 1, 2>::OnClick() {
  Step(static_cast<double>(step_), true);
}

void DebugNumberControl<float, 1, 2>::OnRightClick() {
  Step(-static_cast<double>(step_), false);
}

}  // namespace Application::Main::Element::Window::Debug
