#pragma once

#include "Application/Main/Element/Window/Debug/DebugMenu.h"

namespace Application::Main::Element::Window::Debug::Load {

// Opens the character, map, effect, cut-scene and camera load menus.
class LoadTopMenu : public DebugMenu {
 public:
  LoadTopMenu(DebugWindow& window, const Yorb::Misc::Utf8String& name);
  void OnItemActivated(DebugControl& control) override;
};

}  // namespace Application::Main::Element::Window::Debug::Load
