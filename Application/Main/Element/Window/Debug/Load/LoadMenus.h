#pragma once

#include "Application/Main/Element/Window/Debug/DebugMenu.h"

namespace Application::Main::Element::Window::Debug::Load {

// The map test commands; only the back item acts.
class LoadMapMenu : public DebugMenu {
 public:
  LoadMapMenu(DebugWindow& window, const Yorb::Misc::Utf8String& name);
};

// The camera bookmark commands; building it reads the bookmark list once
// per process.
class LoadCamMenu : public DebugMenu {
 public:
  LoadCamMenu(DebugWindow& window, const Yorb::Misc::Utf8String& name);
};

// The character load menu: empty. Its update does nothing, so it never
// gets a back item; Backspace and the cancel button still close it.
class LoadChrMenu : public DebugMenu {
 public:
  LoadChrMenu(DebugWindow& window, const Yorb::Misc::Utf8String& name) : DebugMenu(window, name, true) {}
  void Update() override {}
  void OnItemActivated(DebugControl& control) override { static_cast<void>(control); }
};

// Menus of the same empty shape that nothing opens.
#define CORVANE_DEBUG_EMPTY_LOAD_MENU(Name)                                                          \
  class Name : public DebugMenu {                                                                    \
   public:                                                                                           \
    Name(DebugWindow& window, const Yorb::Misc::Utf8String& name) : DebugMenu(window, name, true) {} \
    void OnItemActivated(DebugControl& control) override { static_cast<void>(control); }             \
  };
CORVANE_DEBUG_EMPTY_LOAD_MENU(LoadDressupMenu)
CORVANE_DEBUG_EMPTY_LOAD_MENU(LoadPcMenu)
CORVANE_DEBUG_EMPTY_LOAD_MENU(LoadMonMenu)
CORVANE_DEBUG_EMPTY_LOAD_MENU(LoadMonWeaponMenu)
CORVANE_DEBUG_EMPTY_LOAD_MENU(LoadWepMenu)
CORVANE_DEBUG_EMPTY_LOAD_MENU(LoadBgobjMenu)
CORVANE_DEBUG_EMPTY_LOAD_MENU(LoadCharasteristicMenu)
CORVANE_DEBUG_EMPTY_LOAD_MENU(LoadWeaponMenu)
CORVANE_DEBUG_EMPTY_LOAD_MENU(LoadArmorMenu)
CORVANE_DEBUG_EMPTY_LOAD_MENU(LoadAccessoryMenu)
#undef CORVANE_DEBUG_EMPTY_LOAD_MENU

}  // namespace Application::Main::Element::Window::Debug::Load
