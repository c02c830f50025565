#pragma once

#include <memory>

#include "Application/Main/Element/Window/Debug/DebugMenu.h"

namespace Application::Main::Element::Window::Debug::Tovi {

class FocusListWindow;

// The toolkit testers: toggles the focus-list window and opens the error
// dialog tester.
class ToviMenu : public DebugMenu {
 public:
  ToviMenu(DebugWindow& window, const Yorb::Misc::Utf8String& name);
  ~ToviMenu() override;

  // Refreshes the focus-list window first, then the base update.
  void Update() override;
  void OnItemActivated(DebugControl& control) override;

  FocusListWindow* GetFocusListWindow() const { return focusListWindow_.get(); }

 private:
  std::unique_ptr<FocusListWindow> focusListWindow_;
};

}  // namespace Application::Main::Element::Window::Debug::Tovi
