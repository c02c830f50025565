#pragma once

// The error dialogs: menus whose form names its buttons and whose buttons
// carry the dialog's result commands ("ErrorDialogResults.Ok", ".Yes",
// ".No"). ErrorDialogBase keeps the (button, command) pairs and hooks each
// named button to its command when the form has loaded; ErrorDialog_Ok and
// ErrorDialog_YesNo name their form files and buttons.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Application/Main/Element/Window/XamlMenuBase.h"

namespace Application::Main::Element::Window {

class ErrorDialogBase : public XamlMenuBase {
 public:
  // The dialog's set of buttons.
  enum class ButtonKind : std::uint8_t { kOk = 0, kYesNo = 1 };

  struct Button {
    std::string controlName;
    std::string commandName;
    // The control is in the form and carries the command.
    bool hooked = false;
  };

  static constexpr std::string_view kResultOk = "ErrorDialogResults.Ok";
  static constexpr std::string_view kResultYes = "ErrorDialogResults.Yes";
  static constexpr std::string_view kResultNo = "ErrorDialogResults.No";
  static constexpr std::string_view kResultCancel = "ErrorDialogResults.Cancel";

  explicit ErrorDialogBase(TalmereElementContainer* container);

  virtual ButtonKind GetButtonKind() const = 0;
  // Hooks the named button to the result command of that name once the form
  // has loaded (at once when it has). A name that names no button in the
  // form stays unhooked.
  void AddButton(std::string_view controlName, std::string_view commandName);
  const std::vector<Button>& GetButtons() const { return buttons_; }

 protected:
  void OnFormLoaded(Tovi::Markup::XamlControlContainer& form) override;

 private:
  static bool Hook(Tovi::Markup::XamlControlContainer& form, Button& button);

  std::vector<Button> buttons_;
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
