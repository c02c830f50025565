#pragma once

// The message dialogs: an OK dialog, a Yes/No dialog and a message without
// buttons, each a form-backed menu that the message-dialog manager makes
// once and reuses. A button click closes the dialog with the button's index
// (2 for a click on anything else); a dialog opened for a command handler
// executes the button's routed command ("MBO", "MBN", "MBY") on its root
// window, where the button's command binding hands it to the handler.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Application/Main/Element/Window/XamlMenuBase.h"
#include "Component/source/Tovi/Delegate.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi {
class FrameworkElement;
}  // namespace Tovi
namespace Tovi::Input {
class CommandBinding;
class RoutedCommand;
}  // namespace Tovi::Input

namespace Application::Main::Element::Window {

// Told which button closed a dialog, with the request's action and
// parameter.
class MessageDialogEvent {
 public:
  virtual ~MessageDialogEvent() = default;
  virtual void OnMessageDialogResult(std::int32_t button, std::uint16_t action, std::int32_t parameter) = 0;
};

// A command handler attached to a dialog's buttons while it is shown: it
// gets the button's routed command with the request's parameter.
class MessageDialogCommandHandler {
 public:
  virtual ~MessageDialogCommandHandler() = default;
  virtual void OnDialogCommand(const Tovi::Input::RoutedCommand& command, std::int32_t parameter) = 0;
};

// One button: its element name, the element once the form has loaded, its
// routed command and that command's binding on the dialog's root window.
struct MessageDialogButton {
  MessageDialogButton(std::string_view elementName, std::string_view commandName);
  ~MessageDialogButton();
  MessageDialogButton(const MessageDialogButton&) = delete;
  MessageDialogButton& operator=(const MessageDialogButton&) = delete;

  std::string elementName;
  std::string commandName;
  Tovi::FrameworkElement* element = nullptr;
  Tovi::Input::RoutedCommand* command = nullptr;
  std::unique_ptr<Tovi::Input::CommandBinding> binding;
};

class MessageDialog : public XamlMenuBase {
 public:
  enum Kind : std::int32_t { kOk = 0, kYesNo = 1, kMessage = 2 };
  static constexpr std::int32_t kKinds = 3;
  static constexpr std::string_view kMessageBoxName = "TextBox_ErrorMessage";
  // The index a click reports when it came from no button.
  static constexpr std::int32_t kNoButton = 2;
  static constexpr std::array<std::string_view, kKinds> kFormPaths = {
      "\\system\\ErrorDialog\\ErrorDialogOk.form", "\\system\\ErrorDialog\\ErrorDialogYesNo.form",
      "\\system\\ErrorDialog\\ErrorDialogMsg.form"};
  static constexpr std::string_view kCommandOk = "MBO";
  static constexpr std::string_view kCommandYes = "MBY";
  static constexpr std::string_view kCommandNo = "MBN";

  // Starts loading the kind's form and makes its buttons.
  MessageDialog(TalmereElementContainer* container, Kind kind);
  ~MessageDialog() override;

  // Shows the text; the handler (may be null) gets the button's command.
  // False until the form has loaded.
  bool Open(const Yorb::Misc::Utf8String& text, MessageDialogCommandHandler* handler, std::int32_t parameter);
  // Closes a shown dialog with the button's index and reports it; nothing
  // when it is not shown.
  void CloseWith(std::int32_t button);

  Kind GetKind() const { return kind_; }
  bool IsShown() const { return shown_; }
  std::size_t GetButtonCount() const { return buttons_.size(); }
  const MessageDialogButton& GetButton(std::size_t index) const { return *buttons_.at(index); }
  bool HasMessageBox() const { return messageBox_ != nullptr; }
  const Yorb::Misc::Utf8String& GetMessageText() const { return messageText_; }

 protected:
  void OnFormLoaded(Tovi::Markup::XamlControlContainer& form) override;
  // After a close, with the button's index and the stored parameter.
  virtual void OnResult(std::int32_t /*button*/, std::int32_t /*parameter*/) {}

 private:
  void OnButtonClick(Tovi::Object* sender, Tovi::RoutedEventArgs& args);
  void OnBindingExecuted(Tovi::Object* sender, Tovi::ExecutedRoutedEventArgs& args);
  void SetMessageText(const Yorb::Misc::Utf8String& text);

  Kind kind_;
  std::vector<std::unique_ptr<MessageDialogButton>> buttons_;
  Tovi::FrameworkElement* messageBox_ = nullptr;
  Yorb::Misc::Utf8String messageText_;
  MessageDialogCommandHandler* target_ = nullptr;
  std::int32_t parameter_ = 0;
  bool shown_ = false;
  // Goes before the form (declared in the base), leaving every button's list.
  std::unique_ptr<Tovi::RoutedEventHandler<MessageDialog>> clickHandler_;
};

class MessageDialogManager;

// A dialog that reports its closes to the manager.
class MessageDialogForManager : public MessageDialog {
 public:
  MessageDialogForManager(TalmereElementContainer* container, Kind kind, MessageDialogManager& manager)
      : MessageDialog(container, kind), manager_(manager) {}

 protected:
  void OnResult(std::int32_t button, std::int32_t parameter) override;

 private:
  MessageDialogManager& manager_;
};

class MessageDialogOK : public MessageDialogForManager {
 public:
  MessageDialogOK(TalmereElementContainer* container, MessageDialogManager& manager)
      : MessageDialogForManager(container, kOk, manager) {}
};

class MessageDialogYesno : public MessageDialogForManager {
 public:
  MessageDialogYesno(TalmereElementContainer* container, MessageDialogManager& manager)
      : MessageDialogForManager(container, kYesNo, manager) {}
};

class MessageDialogMessage : public MessageDialogForManager {
 public:
  MessageDialogMessage(TalmereElementContainer* container, MessageDialogManager& manager)
      : MessageDialogForManager(container, kMessage, manager) {}
};

}  // namespace Application::Main::Element::Window
