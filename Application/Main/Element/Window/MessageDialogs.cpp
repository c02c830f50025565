#include "Application/Main/Element/Window/MessageDialogs.h"

#include "Application/Main/Element/Window/MessageDialogManager.h"
#include "Component/source/Tovi/Controls/ButtonBase.h"
#include "Component/source/Tovi/Controls/TextBlock.h"
#include "Component/source/Tovi/Controls/TextBox.h"
#include "Component/source/Tovi/Controls/ToviWindow.h"
#include "Component/source/Tovi/ElementCommand.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Input/CommandBinding.h"
#include "Component/source/Tovi/Input/CommandEventViews.h"
#include "Component/source/Tovi/Input/CommandParameter.h"
#include "Component/source/Tovi/Input/ElementCommandTarget.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/RoutedEventArgs.h"
#include "Component/source/Tovi/RoutedEvents.h"

namespace Application::Main::Element::Window {

namespace {

Yorb::Misc::Utf8String MessageDialogText(std::string_view text) {
  return Yorb::Misc::Utf8String(text.data(), static_cast<int>(text.size()));
}

// Message dialogs sit above the fade window and the loading screen, as the
// error dialogs do.
constexpr float kMessageDialogModalOrder = 1.5f;

}  // namespace

MessageDialogButton::MessageDialogButton(std::string_view name, std::string_view commandText)
    : elementName(name), commandName(commandText) {
  command = Tovi::Input::RoutedCommand::GetOrCreate(MessageDialogText(commandText));
  binding = std::make_unique<Tovi::Input::CommandBinding>(command);
}

MessageDialogButton::~MessageDialogButton() {
  binding.reset();
  if (command != nullptr && Tovi::Input::RoutedCommand::IsAlive(command))
    Tovi::Input::RoutedCommand::Release(MessageDialogText(commandName));
}

MessageDialog::MessageDialog(TalmereElementContainer* container, Kind kind)
    : XamlMenuBase(container), kind_(kind) {
  switch (kind_) {
    case kOk:
      buttons_.push_back(std::make_unique<MessageDialogButton>("Button_Ok", kCommandOk));
      break;
    case kYesNo:
      buttons_.push_back(std::make_unique<MessageDialogButton>("Button_No", kCommandNo));
      buttons_.push_back(std::make_unique<MessageDialogButton>("Button_Yes", kCommandYes));
      break;
    case kMessage:
      break;
  }
  for (auto& button : buttons_)
    button->binding->Executed() += Tovi::MakeHandler(*this, &MessageDialog::OnBindingExecuted);
  LoadForm(MessageDialogText(kFormPaths[static_cast<std::size_t>(kind_)]));
}

MessageDialog::~MessageDialog() {
  // The bindings leave the root window before the form goes.
  for (auto& button : buttons_) button->binding.reset();
}

void MessageDialog::SetMessageText(const Yorb::Misc::Utf8String& text) {
  messageText_ = text;
  if (auto* box = dynamic_cast<Tovi::Controls::TextBox*>(messageBox_); box != nullptr) {
    box->SetText(text);
  } else if (auto* block = dynamic_cast<Tovi::Controls::TextBlock*>(messageBox_); block != nullptr) {
    block->SetText(text);
  }
}

void MessageDialog::OnFormLoaded(Tovi::Markup::XamlControlContainer& form) {
  auto* root = dynamic_cast<Tovi::Controls::Window*>(form.GetRootWindow());
  if (root != nullptr) {
    root->SetToviModalOrder(kMessageDialogModalOrder);
    root->SetIsModal(true);
  }
  Tovi::FrameworkElement* box = nullptr;
  form.FindName(MessageDialogText(kMessageBoxName), box);
  messageBox_ = box;
  const Tovi::RoutedEvent* click = Tovi::RoutedEvents::Get(Tovi::RoutedEventId::Click);
  for (auto& button : buttons_) {
    Tovi::FrameworkElement* element = nullptr;
    form.FindName(MessageDialogText(button->elementName), element);
    button->element = element;
    if (element != nullptr && click != nullptr) {
      if (clickHandler_ == nullptr)
        clickHandler_.reset(Tovi::MakeHandler(*this, &MessageDialog::OnButtonClick));
      element->AddHandler(*click, *clickHandler_, true);
    }
    if (form.GetRootWindow() != nullptr) button->binding->AttachTo(*form.GetRootWindow());
  }
}

bool MessageDialog::Open(const Yorb::Misc::Utf8String& text, MessageDialogCommandHandler* handler,
                         std::int32_t parameter) {
  // A loaded form without the message box still opens: its buttons answer,
  // so the requests behind it are not held up for good.
  if (!IsLoaded()) return false;
  target_ = handler;
  SetMessageText(text);
  parameter_ = parameter;
  shown_ = XamlMenuBase::Open(true);
  if (!shown_) target_ = nullptr;
  return shown_;
}

void MessageDialog::CloseWith(std::int32_t button) {
  // A second click before the manager moves on closes nothing more.
  if (!shown_) return;
  shown_ = false;
  XamlMenuBase::Close();
  if (target_ != nullptr) {
    if (button >= 0 && static_cast<std::size_t>(button) < buttons_.size() && GetForm() != nullptr &&
        GetForm()->GetRootWindow() != nullptr) {
      Tovi::Input::CommandParameter parameter;
      parameter.kind = Tovi::Input::CommandParameter::kKindOneInteger;
      parameter.value1 = parameter_;
      Tovi::Input::ElementCommandTarget root(*GetForm()->GetRootWindow());
      Tovi::Input::RoutedCommand* command = buttons_[static_cast<std::size_t>(button)]->command;
      if (command != nullptr && Tovi::Input::RoutedCommand::IsAlive(command))
        command->Execute(parameter, &root, nullptr);
    }
    target_ = nullptr;
  }
  SetMessageText(Yorb::Misc::Utf8String(""));
  OnResult(button, parameter_);
}

void MessageDialog::OnButtonClick(Tovi::Object* sender, Tovi::RoutedEventArgs& /*args*/) {
  std::int32_t index = kNoButton;
  for (std::size_t i = 0; i < buttons_.size(); ++i)
    if (buttons_[i]->element != nullptr && sender == buttons_[i]->element)
      index = static_cast<std::int32_t>(i);
  CloseWith(index);
}

void MessageDialog::OnBindingExecuted(Tovi::Object* /*sender*/, Tovi::ExecutedRoutedEventArgs& args) {
  if (target_ == nullptr) return;
  const Tovi::Input::RoutedCommand* command = Tovi::Input::FindRoutedCommand(args);
  auto* executed = dynamic_cast<Tovi::ElementExecutedEventArgs*>(&args);
  const auto* routed = executed != nullptr
                           ? dynamic_cast<const Tovi::Input::RoutedElementCommand*>(executed->command)
                           : nullptr;
  if (command == nullptr || routed == nullptr) return;
  target_->OnDialogCommand(*command, routed->GetParameter().value1);
  args.handled = 1;
}

void MessageDialogForManager::OnResult(std::int32_t button, std::int32_t parameter) {
  manager_.OnDialogClosed(button, parameter);
}

}  // namespace Application::Main::Element::Window
