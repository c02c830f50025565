#include "Application/Main/Element/Window/Debug/Start/StartMenu.h"

#include "Application/Main/Element/Window/Debug/Browse/BrowseMenus.h"
#include "Application/Main/Element/Window/Debug/DebugControl.h"
#include "Application/Main/Element/Window/Debug/DebugWindow.h"
#include "Application/Main/Element/Window/Debug/Load/LoadTopMenu.h"
#include "Application/Main/Element/Window/Debug/Network/NetworkMenu.h"
#include "Application/Main/Element/Window/Debug/System/SystemMenu.h"
#include "Application/Main/Element/Window/Debug/Tovi/ToviMenu.h"

namespace Application::Main::Element::Window::Debug::Start {

namespace {

using Yorb::Misc::Utf8String;

struct StartEntry {
  const char* name;
  const char* label;
  void (*act)(DebugWindow& window);
};

// In display order; activation compares names in this order too.
constexpr StartEntry kStartEntries[] = {
    {"Load", "LOAD MENU", [](DebugWindow& w) { new Load::LoadTopMenu(w, Utf8String("LoadTopMenu")); }},
    {"Tovi", "TOVI MENU", [](DebugWindow& w) { new Tovi::ToviMenu(w, Utf8String("ToviMenu")); }},
    {"Network", "NETWORK MENU",
     [](DebugWindow& w) { new Network::NetworkMenu(w, Utf8String("NetworkMenu")); }},
    {"Browse", "BROWSE MENU",
     [](DebugWindow& w) { new Browse::BrowseTopMenu(w, Utf8String("BrowseTopMenu")); }},
    {"Patch", "PATCH MENU", [](DebugWindow&) {}},
    {"System", "SYSTEM MENU", [](DebugWindow& w) { new System::SystemMenu(w, Utf8String("SystemTopMenu")); }},
    {"Hide", "SHOW/HIDE(CTRL+S)", [](DebugWindow& w) { w.RequestHide(); }},
};

}  // namespace

StartMenu::StartMenu(DebugWindow& window, const Utf8String& name) : DebugMenu(window, name, false) {
  for (const StartEntry& entry : kStartEntries) {
    AddLabelItem(*this, entry.name, entry.label);
  }
}

void StartMenu::OnItemActivated(DebugControl& control) {
  DebugMenu::OnItemActivated(control);
  for (const StartEntry& entry : kStartEntries) {
    if (control.GetItemName().Equals(entry.name)) {
      entry.act(GetWindow());
      return;
    }
  }
}

void MakeStartMenu(DebugWindow& window) {
  new StartMenu(window, Utf8String("StartMenu"));
}

}  // namespace Application::Main::Element::Window::Debug::Start
