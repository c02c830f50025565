#include "Application/Main/Element/Window/ErrorDialogs.h"

#include <cstdio>
#include <string>

#include "Component/source/Tovi/Controls/ButtonBase.h"
#include "Component/source/Tovi/Controls/TextBlock.h"
#include "Component/source/Tovi/Controls/TextBox.h"
#include "Component/source/Tovi/Controls/ToviWindow.h"
#include "Component/source/Tovi/DependencyProperty.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/RoutedEventArgs.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Main::Element::Window {

namespace {

Yorb::Misc::Utf8String ErrorDialogText(std::string_view text) {
  return Yorb::Misc::Utf8String(text.data(), static_cast<int>(text.size()));
}

// Error dialogs sit above the fade window and the loading screen.
constexpr float kErrorDialogModalOrder = 1.5f;

void AppendErrorDialogNumber(std::string& out, const char* format, long long value) {
  char buffer[24];
  const int written = std::snprintf(buffer, sizeof buffer, format, value);
  if (written > 0) out.append(buffer, static_cast<std::size_t>(written));
}

}  // namespace

ErrorDialogBase::ErrorDialogBase(TalmereElementContainer* container) : XamlMenuBase(container) {}

ErrorDialogBase::~ErrorDialogBase() = default;

Yorb::Misc::Utf8String ErrorDialogBase::FormatMessage(std::uint32_t code,
                                                      const Yorb::Misc::Utf8String& message,
                                                      const ErrorBase::Codes& errorCodes) {
  std::string text;
  AppendErrorDialogNumber(text, "%lld ", code);
  text.append(message.GetBuffer(), message.GetByteLength());
  if (!errorCodes.empty()) {
    text += '\n';
    AppendErrorDialogNumber(text, "%lld:", static_cast<long long>(errorCodes.size()));
    std::size_t listed = 0;
    for (const auto listedCode : errorCodes) {
      if (listed == kMaxListedCodes) break;
      if (listed > 0) text += ',';
      AppendErrorDialogNumber(text, "%lld", listedCode);
      ++listed;
    }
  }
  return Yorb::Misc::Utf8String(text);
}

void ErrorDialogBase::SetMessageText(const Yorb::Misc::Utf8String& text) {
  messageText_ = text;
  if (auto* box = dynamic_cast<Tovi::Controls::TextBox*>(messageBox_); box != nullptr) {
    box->SetText(text);
  } else if (auto* block = dynamic_cast<Tovi::Controls::TextBlock*>(messageBox_); block != nullptr) {
    block->SetText(text);
  }
}

bool ErrorDialogBase::ShowError(std::uint32_t code, ErrorBase* receiver,
                                const Yorb::Misc::Utf8String& message, const ErrorBase::Codes& errorCodes) {
  clicked_ = false;
  if (host_ != nullptr) host_->SetDialogOpen(true);
  code_ = code;
  receiver_ = receiver;
  SetMessageText(FormatMessage(code, message, errorCodes));
  return Open(true);
}

void ErrorDialogBase::CloseDialog() {
  receiver_ = nullptr;
  Close();
  SetMessageText(Yorb::Misc::Utf8String(""));
  if (host_ != nullptr) host_->SetDialogOpen(false);
}

void ErrorDialogBase::PressButton(const Tovi::FrameworkElement* control) {
  if (clicked_ || control == nullptr) return;
  clicked_ = true;
  const auto kind = static_cast<std::uint32_t>(GetButtonKind());
  ErrorBase* receiver = receiver_;
  for (const Button& button : buttons_) {
    if (button.control != control) continue;
    const Tovi::Input::RoutedCommand* command =
        Tovi::Input::RoutedCommand::Find(std::string_view(button.commandName));
    if (receiver != nullptr) receiver->OnErrorResult(code_, kind, command);
  }
  CloseDialog();
}

void ErrorDialogBase::OnButtonClick(Tovi::Object* sender, Tovi::RoutedEventArgs& /*args*/) {
  PressButton(dynamic_cast<const Tovi::FrameworkElement*>(sender));
}

void ErrorDialogBase::WireClick(Button& button) {
  if (button.control == nullptr) return;
  const Tovi::RoutedEvent* click = Tovi::RoutedEvents::Get(Tovi::RoutedEventId::Click);
  if (click == nullptr) return;
  if (clickHandler_ == nullptr)
    clickHandler_.reset(Tovi::MakeHandler(*this, &ErrorDialogBase::OnButtonClick));
  // Also when the button's own command has handled the click.
  button.control->AddHandler(*click, *clickHandler_, true);
}

void ErrorDialogBase::AddButton(std::string_view controlName, std::string_view commandName) {
  buttons_.push_back({std::string(controlName), std::string(commandName), false, nullptr});
  if (GetForm() != nullptr && Hook(*GetForm(), buttons_.back())) WireClick(buttons_.back());
}

void ErrorDialogBase::OnFormLoaded(Tovi::Markup::XamlControlContainer& form) {
  if (auto* root = dynamic_cast<Tovi::Controls::Window*>(form.GetRootWindow()); root != nullptr) {
    root->SetToviModalOrder(kErrorDialogModalOrder);
    root->SetIsModal(true);
  }
  Tovi::FrameworkElement* box = nullptr;
  form.FindName(ErrorDialogText(kMessageBoxName), box);
  messageBox_ = box;
  // The buttons answer also when the form lacks the message box: a dialog
  // that shows only the code can still be closed.
  for (Button& button : buttons_)
    if (Hook(form, button)) WireClick(button);
}

bool ErrorDialogBase::Hook(Tovi::Markup::XamlControlContainer& form, Button& button) {
  Tovi::Controls::ButtonBase* control = nullptr;
  form.FindName(ErrorDialogText(button.controlName), control);
  // The command is found by name, or made for a result command that no
  // dialog manager has made yet; the button keeps it.
  button.hooked = control != nullptr && control->GetCommandSource().SetValueFromString(
                                            0, ErrorDialogText(button.commandName), Tovi::Local);
  button.control = button.hooked ? control : nullptr;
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
