#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Application/Main/Element/Window/Debug/DebugFiles.h"
#include "Application/Main/Element/Window/Debug/DebugMenu.h"
#include "Application/Main/Element/Window/Debug/MarkerJumpMenu.h"

namespace Application::Main::Element::Window::Debug::Load {

// Lists the effect-test marker folder's files (names spelled as the tools
// know them).
class PositoinMarkerListMenu : public DebugMenu {
 public:
  PositoinMarkerListMenu(DebugWindow& window, const Yorb::Misc::Utf8String& name);
  void OnItemActivated(DebugControl& control) override;
};

// The markers of one effect-test list file: activating one sets the active
// character's scale, rotation and position, or moves the camera. The file's
// path comes apart from the menu's name, so any title reads right.
class PositoinMarkerMenu : public MarkerJumpMenu<PosMarkerData> {
 public:
  PositoinMarkerMenu(DebugWindow& window, const Yorb::Misc::Utf8String& name,
                     const Yorb::Misc::Utf8String& path);
};

// The effect-test marker folder: "<root>/debug/client/vfx/posmarker/".
Yorb::Misc::Utf8String EffectMarkerFolder(const DebugFolders& folders);
// A marker-list item's text: the file's title, "(", its path and ")".
Yorb::Misc::Utf8String MarkerFileItemText(const Yorb::Misc::Utf8String& path);

}  // namespace Application::Main::Element::Window::Debug::Load
