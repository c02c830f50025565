#include "Application/Main/Element/Window/Debug/Load/LoadTopMenu.h"

#include "Application/Main/Element/Window/Debug/DebugControl.h"
#include "Application/Main/Element/Window/Debug/Load/LoadCutMenu.h"
#include "Application/Main/Element/Window/Debug/Load/LoadMenus.h"
#include "Application/Main/Element/Window/Debug/Load/LoadVfxMenu.h"

namespace Application::Main::Element::Window::Debug::Load {

namespace {

using Yorb::Misc::Utf8String;

template <class Menu>
void OpenLoadMenu(DebugWindow& window, const char* name) {
  new Menu(window, Utf8String(name));
}

struct LoadTopEntry {
  const char* name;
  void (*open)(DebugWindow& window);
};

// In display order; the first name that matches acts.
constexpr LoadTopEntry kLoadTopEntries[] = {
    {"CharaLoad", [](DebugWindow& w) { OpenLoadMenu<LoadChrMenu>(w, "ChrMenu"); }},
    {"MapLoad", [](DebugWindow& w) { OpenLoadMenu<LoadMapMenu>(w, "MapMenu"); }},
    {"EffectLoad", [](DebugWindow& w) { OpenLoadMenu<LoadVfxMenu>(w, "VfxMenu"); }},
    {"CutSceneLoad", [](DebugWindow& w) { OpenLoadMenu<LoadCutMenu>(w, "CutMenu"); }},
    {"CamLoad", [](DebugWindow& w) { OpenLoadMenu<LoadCamMenu>(w, "CamMenu"); }},
};

}  // namespace

LoadTopMenu::LoadTopMenu(DebugWindow& window, const Utf8String& name) : DebugMenu(window, name, true) {
  for (const LoadTopEntry& entry : kLoadTopEntries) {
    AddLabelItem(*this, entry.name, entry.name);
  }
}

void LoadTopMenu::OnItemActivated(DebugControl& control) {
  DebugMenu::OnItemActivated(control);
  for (const LoadTopEntry& entry : kLoadTopEntries) {
    if (control.GetItemName().Equals(entry.name)) {
      entry.open(GetWindow());
      return;
    }
  }
}

}  // namespace Application::Main::Element::Window::Debug::Load
