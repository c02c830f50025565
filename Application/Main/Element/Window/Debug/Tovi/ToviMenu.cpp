#include "Application/Main/Element/Window/Debug/Tovi/ToviMenu.h"

#include "Application/Main/Element/Window/Debug/DebugControl.h"
#include "Application/Main/Element/Window/Debug/Tovi/ToviTesters.h"

namespace Application::Main::Element::Window::Debug::Tovi {

ToviMenu::ToviMenu(DebugWindow& window, const Yorb::Misc::Utf8String& name) : DebugMenu(window, name, true) {
  AddLabelItem(*this, "FocusList", "FocusList");
  AddLabelItem(*this, "ErrorDialogWindow", "ErrorDialogWindow");
}

ToviMenu::~ToviMenu() = default;

void ToviMenu::Update() {
  if (focusListWindow_ != nullptr) {
    focusListWindow_->GetWindow().Refresh();
  }
  DebugMenu::Update();
}

void ToviMenu::OnItemActivated(DebugControl& control) {
  DebugMenu::OnItemActivated(control);
  if (control.GetItemName().Equals("FocusList")) {
    if (focusListWindow_ != nullptr) {
      focusListWindow_.reset();
    } else {
      focusListWindow_ = std::make_unique<FocusListWindow>();
    }
  } else if (control.GetItemName().Equals("ErrorDialogWindow")) {
    new ErrorDialogTester(GetWindow(), Yorb::Misc::Utf8String("ErrorDialogWindow"));
  }
}

}  // namespace Application::Main::Element::Window::Debug::Tovi
