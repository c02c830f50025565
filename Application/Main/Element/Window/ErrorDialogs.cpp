#include "Application/Main/Element/Window/ErrorDialogs.h"

#include "Component/source/Tovi/Controls/ButtonBase.h"
#include "Component/source/Tovi/DependencyProperty.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Main::Element::Window {

namespace {

Yorb::Misc::Utf8String ErrorDialogText(std::string_view text) {
  return Yorb::Misc::Utf8String(text.data(), static_cast<int>(text.size()));
}

}  // namespace

ErrorDialogBase::ErrorDialogBase(TalmereElementContainer* container) : XamlMenuBase(container) {}

void ErrorDialogBase::AddButton(std::string_view controlName, std::string_view commandName) {
  buttons_.push_back({std::string(controlName), std::string(commandName), false});
  if (GetForm() != nullptr) Hook(*GetForm(), buttons_.back());
}

void ErrorDialogBase::OnFormLoaded(Tovi::Markup::XamlControlContainer& form) {
  for (Button& button : buttons_) Hook(form, button);
}

bool ErrorDialogBase::Hook(Tovi::Markup::XamlControlContainer& form, Button& button) {
  Tovi::Controls::ButtonBase* control = nullptr;
  form.FindName(ErrorDialogText(button.controlName), control);
  // The command is found by name, or made for a result command that no
  // dialog manager has made yet; the button keeps it.
  button.hooked = control != nullptr && control->GetCommandSource().SetValueFromString(
                                            0, ErrorDialogText(button.commandName), Tovi::Local);
  return button.hooked;
}

ErrorDialog_Ok::ErrorDialog_Ok(TalmereElementContainer* container) : ErrorDialogBase(container) {
  LoadForm(ErrorDialogText(kFormPath));
  AddButton(kButtonOk, kResultOk);
}

ErrorDialog_YesNo::ErrorDialog_YesNo(TalmereElementContainer* container) : ErrorDialogBase(container) {
  LoadForm(ErrorDialogText(kFormPath));
  AddButton(kButtonYes, kResultYes);
  AddButton(kButtonNo, kResultNo);
}

}  // namespace Application::Main::Element::Window
