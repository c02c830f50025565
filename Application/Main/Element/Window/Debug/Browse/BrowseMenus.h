#pragma once

#include "Application/Main/Element/Window/Debug/DebugMenu.h"

namespace Application::Main::Element::Window::Debug::Browse {

// Opens the character, camera and position-marker browse menus.
class BrowseTopMenu : public DebugMenu {
 public:
  BrowseTopMenu(DebugWindow& window, const Yorb::Misc::Utf8String& name);
  void OnItemActivated(DebugControl& control) override;
};

// Edits the camera element's lens, distance, clip and vanishing-point
// settings; values reach the camera only when applied ("UPDATE" and the
// mode items other than the character browse mode).
class BrowseCamMenu : public DebugMenu {
 public:
  BrowseCamMenu(DebugWindow& window, const Yorb::Misc::Utf8String& name);
  void OnItemActivated(DebugControl& control) override;

 private:
  void Apply();
};

// The character browser: no items; its back item does not close it.
class BrowseChrMenu : public DebugMenu {
 public:
  BrowseChrMenu(DebugWindow& window, const Yorb::Misc::Utf8String& name) : DebugMenu(window, name, true) {}
  void OnItemActivated(DebugControl& control) override { static_cast<void>(control); }
};

}  // namespace Application::Main::Element::Window::Debug::Browse
