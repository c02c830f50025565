#pragma once

// The error dialogs: menus whose form names its buttons and whose buttons
// carry the dialog's result commands ("ErrorDialogResults.Ok", ".Yes",
// ".No"). ErrorDialogBase keeps the (button, command) pairs and hooks each
// named button to its command when the form has loaded; ErrorDialog_Ok and
// ErrorDialog_YesNo name their form files and buttons. A dialog shows one
// error at a time: the code and its message in "TextBox_ErrorMessage", and
// the first press of a button answers the reporter with (code, dialog kind,
// result command) and closes the dialog.

#include <cstddef>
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
struct RoutedEventArgs;
}  // namespace Tovi

namespace Application::Main::Element::Window {

// What a dialog tells its manager: a dialog opened or closed.
class ErrorDialogHost {
 public:
  virtual ~ErrorDialogHost() = default;
  virtual void SetDialogOpen(bool open) = 0;
};

class ErrorDialogBase : public XamlMenuBase {
 public:
  // The dialog's set of buttons.
  enum class ButtonKind : std::uint8_t { kOk = 0, kYesNo = 1 };

  struct Button {
    std::string controlName;
    std::string commandName;
    // The control is in the form and carries the command.
    bool hooked = false;
    // The control, once the form has loaded.
    Tovi::FrameworkElement* control = nullptr;
  };

  static constexpr std::string_view kMessageBoxName = "TextBox_ErrorMessage";
  // At most this many saved error codes follow the message.
  static constexpr std::size_t kMaxListedCodes = 20;

  static constexpr std::string_view kResultOk = "ErrorDialogResults.Ok";
  static constexpr std::string_view kResultYes = "ErrorDialogResults.Yes";
  static constexpr std::string_view kResultNo = "ErrorDialogResults.No";
  static constexpr std::string_view kResultCancel = "ErrorDialogResults.Cancel";

  explicit ErrorDialogBase(TalmereElementContainer* container);
  ~ErrorDialogBase() override;

  virtual ButtonKind GetButtonKind() const = 0;
  // Hooks the named button to the result command of that name once the form
  // has loaded (at once when it has). A name that names no button in the
  // form stays unhooked.
  void AddButton(std::string_view controlName, std::string_view commandName);
  const std::vector<Button>& GetButtons() const { return buttons_; }

  void SetHost(ErrorDialogHost* host) { host_ = host; }
  // Shows one error: tells the host a dialog is open, fills the message box
  // and opens the form; the receiver (may be null) gets the answer. False
  // when the form could not be opened.
  bool ShowError(std::uint32_t code, ErrorBase* receiver, const Yorb::Misc::Utf8String& message,
                 const ErrorBase::Codes& errorCodes);
  // Drops the receiver, closes the form, empties the message box and tells
  // the host.
  void CloseDialog();
  // The first press of a button answers; later ones until the next error
  // are ignored.
  void PressButton(const Tovi::FrameworkElement* control);

  // "<code> <message>", then, with saved codes, a line "<count>:" and the
  // first 20 of them separated by ",".
  static Yorb::Misc::Utf8String FormatMessage(std::uint32_t code, const Yorb::Misc::Utf8String& message,
                                              const ErrorBase::Codes& errorCodes);
  bool HasMessageBox() const { return messageBox_ != nullptr; }
  const Yorb::Misc::Utf8String& GetMessageText() const { return messageText_; }
  std::uint32_t GetCode() const { return code_; }

 protected:
  void OnFormLoaded(Tovi::Markup::XamlControlContainer& form) override;

 private:
  static bool Hook(Tovi::Markup::XamlControlContainer& form, Button& button);
  void WireClick(Button& button);
  void OnButtonClick(Tovi::Object* sender, Tovi::RoutedEventArgs& args);
  void SetMessageText(const Yorb::Misc::Utf8String& text);

  std::vector<Button> buttons_;
  ErrorDialogHost* host_ = nullptr;
  // "TextBox_ErrorMessage": a text box or a text block.
  Tovi::FrameworkElement* messageBox_ = nullptr;
  Yorb::Misc::Utf8String messageText_;
  ErrorBase* receiver_ = nullptr;
  std::uint32_t code_ = 0;
  bool clicked_ = false;
  // Goes before the form (declared in the base), leaving every button's list.
  std::unique_ptr<Tovi::RoutedEventHandler<ErrorDialogBase>> clickHandler_;
};

// One button: "Button_Ok" gives "ErrorDialogResults.Ok".
class ErrorDialog_Ok : public ErrorDialogBase {
 public:
  static constexpr std::string_view kFormPath = "\\system\\errordialog\\ErrorDialogOk.form";
  static constexpr std::string_view kButtonOk = "Button_Ok";

  explicit ErrorDialog_Ok(TalmereElementContainer* container);
  ButtonKind GetButtonKind() const override { return ButtonKind::kOk; }
};

// Two buttons: "Button_Yes" gives "ErrorDialogResults.Yes", "Button_No"
// "ErrorDialogResults.No".
class ErrorDialog_YesNo : public ErrorDialogBase {
 public:
  static constexpr std::string_view kFormPath = "\\system\\errordialog\\ErrorDialogYesNo.form";
  static constexpr std::string_view kButtonYes = "Button_Yes";
  static constexpr std::string_view kButtonNo = "Button_No";

  explicit ErrorDialog_YesNo(TalmereElementContainer* container);
  ButtonKind GetButtonKind() const override { return ButtonKind::kYesNo; }
};

}  // namespace Application::Main::Element::Window
